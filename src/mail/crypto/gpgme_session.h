#pragma once
// The GPGME pieces the checks share: the library set up once, a context of
// one operation's own with its data objects (never shared between
// threads), and a watchdog that cancels an operation that runs too long.

#include <gpgme.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "mail/byte_sink.h"
#include "mail/crypto/crypto_options.h"
#include "mail/crypto/signature_status.h"
#include "shared/unique_fd.h"

namespace vellox::crypto_detail {

// Empty when GPGME and the engine for `protocol` can be used; else why not.
// GPGME is initialised on the first call, once, whatever the thread.
std::string EngineProblem(CryptoProtocol protocol);

struct ContextRelease {
  void operator()(gpgme_ctx_t context) const { gpgme_release(context); }
};
struct DataRelease {
  void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
using UniqueContext = std::unique_ptr<gpgme_context, ContextRelease>;
using UniqueData = std::unique_ptr<gpgme_data, DataRelease>;

// A context for `protocol` that works offline (no key server, no CRL or
// OCSP fetch) in the options' home folder; null and `problem` set when it
// cannot be made.
UniqueContext NewContext(CryptoProtocol protocol, const CryptoOptions& options, std::string& problem);

// A file read as GPGME data; `file` must outlive the data.
struct InputFile {
  UniqueFd File;
  UniqueData Data;
  std::uint64_t Size = 0;
};
// Opens `path`; empty Data and `problem` set when it cannot be opened or
// exceeds `maxBytes`.
InputFile OpenInput(const std::string& path, std::uint64_t maxBytes, std::string& problem);
UniqueData MemoryInput(std::string_view bytes);
// GPGME data that writes what it is given into `sink`.
UniqueData SinkOutput(ByteSink& sink);

// Cancels the context's operation once `limit` has passed, unless
// destroyed before.
class OperationWatchdog {
 public:
  OperationWatchdog(gpgme_ctx_t context, std::chrono::milliseconds limit);
  ~OperationWatchdog();
  OperationWatchdog(const OperationWatchdog&) = delete;
  OperationWatchdog& operator=(const OperationWatchdog&) = delete;
  bool Fired() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool fired_ = false;
  std::thread thread_;
};

std::string ErrorText(gpgme_error_t error);

// The statuses of the signatures of the context's last verification,
// signer names looked up in its key ring; one Not checkable status when it
// found none.
std::vector<SignatureStatus> SignatureStatuses(gpgme_ctx_t context, CryptoProtocol protocol);

}  // namespace vellox::crypto_detail
