/*
 * Wraps GPGME for the mail crypto code. It checks once per process whether the gpg and gpgsm
 * engines are usable, and it creates offline contexts bound to one protocol and an optional home
 * folder. It adapts input files and output sinks to GPGME data objects through read, seek and
 * write callbacks. A caller makes a context with NewContext, opens input with OpenInput or
 * MemoryInput and output with SinkOutput, runs the operation inside an OperationWatchdog's scope,
 * and then reads results with SignatureStatuses. The engine check is the only shared state, and it
 * is read-only after it is first built.
 */
#include "mail/crypto/gpgme_session.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace vellox::crypto_detail {

namespace {

// One text per protocol saying why its engine cannot be used; the text is empty when the engine is
// usable.
struct EngineProblems {
  std::string OpenPgp, Cms;
};

const EngineProblems& Engines() {
  // A function-local static: GPGME is initialised once even when several
  // threads check their first message at the same time.
  static const EngineProblems problems = [] {
    EngineProblems found;
    // gpgme_check_version must run before other GPGME calls; a null result means the library did
    // not initialise, so both protocols get the same problem.
    if (gpgme_check_version(nullptr) == nullptr) {
      found.OpenPgp = found.Cms = "the GPGME library could not be initialised";
      return found;
    }
    if (const gpgme_error_t error = gpgme_engine_check_version(GPGME_PROTOCOL_OpenPGP))
      found.OpenPgp = "no OpenPGP verifier (gpg) is installed: " + ErrorText(error);
    if (const gpgme_error_t error = gpgme_engine_check_version(GPGME_PROTOCOL_CMS))
      found.Cms = "no S/MIME verifier (gpgsm) is installed: " + ErrorText(error);
    return found;
  }();
  return problems;
}

gpgme_protocol_t GpgmeProtocol(CryptoProtocol protocol) {
  return protocol == CryptoProtocol::Cms ? GPGME_PROTOCOL_CMS : GPGME_PROTOCOL_OpenPGP;
}

// Reports the whole buffer as written on success, so GPGME never retries part of it; exceptions
// from the sink are caught because they must not cross GPGME's C code.
ssize_t WriteToSink(void* handle, const void* buffer, size_t size) {
  try {
    static_cast<ByteSink*>(handle)->Write({static_cast<const char*>(buffer), size});
    return static_cast<ssize_t>(size);
  } catch (...) {
    errno = EIO;  // GPGME ends the operation with this error
    return -1;
  }
}

// Only a write callback: the output object is never read from or seeked.
gpgme_data_cbs sinkCallbacks{nullptr, WriteToSink, nullptr, nullptr};

// An input file read through callbacks, not handed to GPGME as a file
// descriptor: GPGME may pass such a descriptor to its engine and close it
// after the operation, which closed it twice (ours is closed with the
// InputFile) and, with other threads opening files meanwhile, closed one of
// theirs. The handle is the descriptor's number.
int FdOf(void* handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }

// Retries reads interrupted by a signal; 0 at end of file and -1 on other errors pass straight to
// GPGME.
ssize_t ReadFromFile(void* handle, void* buffer, size_t size) {
  ssize_t got;
  do {
    got = ::read(FdOf(handle), buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

off_t SeekInFile(void* handle, off_t offset, int whence) { return ::lseek(FdOf(handle), offset, whence); }

// There is no release callback, so the descriptor stays owned by InputFile and is closed with it.
gpgme_data_cbs fileCallbacks{ReadFromFile, nullptr, SeekInFile, nullptr};

// "CN=Alice Example,O=Example" -> "Alice Example"; commas a value escapes
// with a backslash are kept.
std::string CommonName(std::string_view dn) {
  // Walks the DN attribute by attribute; with no CN the whole DN is returned. Example:
  // "O=Example,CN=A\,B" skips past the comma at index 9, finds CN= at 10, and the backslash makes
  // the next comma part of the name, giving "A,B".
  size_t at = 0;
  while (at < dn.size()) {
    if (dn.substr(at).starts_with("CN=")) {
      std::string name;
      for (size_t i = at + 3; i < dn.size() && dn[i] != ','; ++i) {
        if (dn[i] == '\\' && i + 1 < dn.size()) ++i;
        name += dn[i];
      }
      return name;
    }
    const size_t comma = dn.find(',', at);
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return std::string(dn);
}

// Deleter that drops the reference gpgme_get_key took, on every return path.
struct KeyRelease {
  void operator()(gpgme_key_t key) const { gpgme_key_unref(key); }
};

// Looks up the signer's key in the local key ring and fills the name and the address, each from
// the first user id that has it; a failed lookup leaves both empty.
void FillSigner(gpgme_ctx_t context, CryptoProtocol protocol, SignatureStatus& status) {
  if (status.KeyId.empty()) return;
  gpgme_key_t raw = nullptr;
  if (gpgme_get_key(context, status.KeyId.c_str(), &raw, 0) != 0 || raw == nullptr) return;
  const std::unique_ptr<_gpgme_key, KeyRelease> key(raw);
  for (gpgme_user_id_t uid = key->uids; uid != nullptr; uid = uid->next) {
    if (status.SignerName.empty()) {
      // A certificate's first user id is its subject; its e-mail names follow.
      if (protocol == CryptoProtocol::Cms && uid->uid != nullptr && uid->uid[0] != '<')
        status.SignerName = CommonName(uid->uid);
      else if (uid->name != nullptr)
        status.SignerName = uid->name;
    }
    if (status.SignerAddress.empty() && uid->email != nullptr && uid->email[0] != '\0') {
      // gpgsm gives a certificate's e-mail names in angle brackets.
      std::string_view address = uid->email;
      if (address.starts_with('<') && address.ends_with('>')) address = address.substr(1, address.size() - 2);
      status.SignerAddress = address;
    }
  }
}

SignatureStatus StatusOf(const _gpgme_signature& signature) {
  SignatureStatus status;
  if (signature.fpr != nullptr) status.KeyId = signature.fpr;
  // A zero timestamp means none is known, and SigningTime stays unset.
  if (signature.timestamp != 0)
    status.SigningTime = std::chrono::system_clock::from_time_t(static_cast<time_t>(signature.timestamp));
  switch (gpgme_err_code(signature.status)) {
    case GPG_ERR_NO_ERROR:
      // The signature verified: it is trusted only when GPGME's summary says valid; otherwise the
      // validity reason is kept when one is given.
      if ((signature.summary & GPGME_SIGSUM_VALID) != 0) {
        status.Kind = SignatureKind::GoodTrusted;
      } else {
        status.Kind = SignatureKind::GoodValidityUnknown;
        if (signature.validity_reason != 0) status.Reason = ErrorText(signature.validity_reason);
      }
      break;
    // The content is as signed, but the key is past its use.
    case GPG_ERR_KEY_EXPIRED:
    case GPG_ERR_SIG_EXPIRED:
    case GPG_ERR_CERT_EXPIRED:
    case GPG_ERR_CERT_REVOKED:
      status.Kind = SignatureKind::GoodValidityUnknown;
      status.Reason = ErrorText(signature.status);
      break;
    case GPG_ERR_BAD_SIGNATURE: status.Kind = SignatureKind::Bad; break;
    case GPG_ERR_NO_PUBKEY: status.Kind = SignatureKind::UnknownKey; break;
    default:
      // Other errors count as Bad when the summary flags the signature red, and as Not checkable
      // otherwise; the error text becomes the reason either way.
      status.Kind = (signature.summary & GPGME_SIGSUM_RED) != 0 ? SignatureKind::Bad
                                                                 : SignatureKind::NotCheckable;
      status.Reason = ErrorText(signature.status);
      break;
  }
  return status;
}

}  // namespace

// The reentrant variant writes into the caller's buffer, so threads do not share a static text;
// longer messages are cut to the buffer.
std::string ErrorText(gpgme_error_t error) {
  char text[256];
  gpgme_strerror_r(error, text, sizeof text);
  return text;
}


std::string EngineProblem(CryptoProtocol protocol) {
  const EngineProblems& problems = Engines();
  return protocol == CryptoProtocol::Cms ? problems.Cms : problems.OpenPgp;
}

// Returns null with `problem` set when the engine is missing or any setting fails; on success
// `problem` is left empty by EngineProblem.
UniqueContext NewContext(CryptoProtocol protocol, const CryptoOptions& options, std::string& problem) {
  problem = EngineProblem(protocol);
  if (!problem.empty()) return nullptr;
  gpgme_ctx_t raw = nullptr;
  if (const gpgme_error_t error = gpgme_new(&raw)) {
    problem = "GPGME: " + ErrorText(error);
    return nullptr;
  }
  UniqueContext context(raw);
  const gpgme_protocol_t engine = GpgmeProtocol(protocol);
  gpgme_error_t error = gpgme_set_protocol(context.get(), engine);
  if (error == 0 && !options.HomeFolder.empty())
    error = gpgme_ctx_set_engine_info(context.get(), engine, nullptr, options.HomeFolder.c_str());
  // Local key listing keeps FillSigner's gpgme_get_key to the local key ring.
  if (error == 0) error = gpgme_set_keylist_mode(context.get(), GPGME_KEYLIST_MODE_LOCAL);
  if (error != 0) {
    problem = "GPGME: " + ErrorText(error);
    return nullptr;
  }
  // No key server, no automatic key retrieval, no CRL or OCSP fetch.
  gpgme_set_offline(context.get(), 1);
  return context;
}

// On any failure, Data stays null and `problem` says why, so callers test Data. The descriptor
// stays in File, alive as long as the data object that reads it. The limit shows in whole MB: 1 <<
// 30 bytes prints "1024 MB".
InputFile OpenInput(const std::string& path, std::uint64_t maxBytes, std::string& problem) {
  InputFile input;
  input.File.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!input.File.Valid() || ::fstat(input.File.Get(), &info) != 0) {
    problem = "cannot read " + path;
    return input;
  }
  input.Size = static_cast<std::uint64_t>(info.st_size);
  if (input.Size > maxBytes) {
    problem = "the content is larger than " + std::to_string(maxBytes >> 20) + " MB";
    return input;
  }
  gpgme_data_t raw = nullptr;
  // The descriptor's number travels as the callback handle, and FdOf turns it back.
  void* const handle = reinterpret_cast<void*>(static_cast<intptr_t>(input.File.Get()));
  if (const gpgme_error_t error = gpgme_data_new_from_cbs(&raw, &fileCallbacks, handle)) {
    problem = "GPGME: " + ErrorText(error);
    return input;
  }
  input.Data.reset(raw);
  return input;
}

UniqueData MemoryInput(std::string_view bytes) {
  gpgme_data_t raw = nullptr;
  // The final 1 makes GPGME copy the bytes, so `bytes` need not outlive the data object.
  if (gpgme_data_new_from_mem(&raw, bytes.data(), bytes.size(), 1) != 0) return nullptr;
  return UniqueData(raw);
}

UniqueData SinkOutput(ByteSink& sink) {
  gpgme_data_t raw = nullptr;
  // The callback keeps a pointer to `sink`, so the sink must outlive the returned data object.
  if (gpgme_data_new_from_cbs(&raw, &sinkCallbacks, &sink) != 0) return nullptr;
  return UniqueData(raw);
}


// The thread waits up to `limit` for the destructor to set finished_; on timeout it sets fired_
// and cancels. The watchdog must be destroyed right after the operation returns, as Decrypt does
// by scoping it.
OperationWatchdog::OperationWatchdog(gpgme_ctx_t context, std::chrono::milliseconds limit)
    : thread_([this, context, limit] {
        std::unique_lock lock(mutex_);
        if (done_.wait_for(lock, limit, [this] { return finished_; })) return;
        fired_ = true;
        // Safe from another thread: the operation ends with GPG_ERR_CANCELED.
        gpgme_cancel_async(context);
      }) {}

// finished_ is set under the lock before the notify, so the waiting thread cannot miss the
// wake-up; join also waits for a cancel already under way.
OperationWatchdog::~OperationWatchdog() {
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  thread_.join();
}

// Locked because the watchdog thread writes fired_.
bool OperationWatchdog::Fired() const {
  const std::lock_guard lock(mutex_);
  return fired_;
}

// Reads the verify result of the context's last operation: one status per signature in GPGME's
// order. Signers are then looked up for all but unknown keys, whose lookup would find nothing.
std::vector<SignatureStatus> SignatureStatuses(gpgme_ctx_t context, CryptoProtocol protocol) {
  std::vector<SignatureStatus> statuses;
  const gpgme_verify_result_t result = gpgme_op_verify_result(context);
  if (result == nullptr) return statuses;
  for (gpgme_signature_t signature = result->signatures; signature != nullptr; signature = signature->next)
    statuses.push_back(StatusOf(*signature));
  for (SignatureStatus& status : statuses)
    if (status.Kind != SignatureKind::UnknownKey) FillSigner(context, protocol, status);
  return statuses;
}

}  // namespace vellox::crypto_detail
