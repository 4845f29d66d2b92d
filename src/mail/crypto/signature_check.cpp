/*
 * Verifies detached, opaque and clear-signed signatures through GPGME. Each call makes its own
 * context with NewContext and opens its inputs before anything is verified. Every path then goes
 * through RunVerification, which runs the GPGME call under an OperationWatchdog and turns the
 * context's result into statuses. A failure at any step becomes one Not checkable status carrying
 * that step's reason. FindClearSignedBlock locates the armoured block line by line for both
 * VerifyClearSigned and ClearSignedText, so only that block is verified and only its body is
 * returned.
 */
#include "mail/crypto/signature_check.h"

#include "mail/crypto/gpgme_session.h"

namespace vellox {

using namespace crypto_detail;

namespace {

constexpr std::string_view kClearSignedStart = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view kSignatureStart = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view kSignatureEnd = "-----END PGP SIGNATURE-----";

std::string TimeoutText(std::chrono::milliseconds limit) {
  return "the check took longer than " + std::to_string(limit.count()) + " ms and was cancelled";
}

// The statuses of the verification `run` made on `context`; the call's
// own error when it found no signature at all.
template <typename Run>
std::vector<SignatureStatus> RunVerification(gpgme_ctx_t context, CryptoProtocol protocol,
                                             std::chrono::milliseconds limit, Run&& run) {
  gpgme_error_t error;
  bool timedOut;
  {
    // The watchdog lives only in this block, so it is gone before the statuses are read. Fired is
    // sampled inside the block, so a cancellation the watchdog made is reported as a timeout
    // rather than as the call's own error.
    const OperationWatchdog watchdog(context, limit);
    error = run();
    timedOut = watchdog.Fired();
  }
  // A timeout discards any partial result; with a 5000 ms limit the reason reads "the check took
  // longer than 5000 ms and was cancelled".
  if (timedOut) return {NotCheckable(TimeoutText(limit))};
  std::vector<SignatureStatus> statuses = SignatureStatuses(context, protocol);
  // The call's error is used only when no signature was found; when signatures are present, a
  // nonzero error is ignored and their statuses stand.
  if (statuses.empty())
    statuses.push_back(NotCheckable(error != 0 ? ErrorText(error) : "no signature found"));
  return statuses;
}

// The line at `at` (without its end) and where the next starts.
std::string_view LineAt(std::string_view text, size_t at, size_t& next) {
  // For "a\r\nb" at 0, end is 2, next is 3 and the line "a\r" is cut to "a". A last line with no
  // newline sets next to text.size(), which ends the callers' loops.
  const size_t end = text.find('\n', at);
  next = end == std::string_view::npos ? text.size() : end + 1;
  std::string_view line = text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Where the armoured block starts and ends in `text` (end after the end
// line); false when there is none.
bool FindClearSignedBlock(std::string_view text, size_t& start, size_t& end) {
  // Lines must equal the marker exactly once a trailing CR is dropped. Only the first BEGIN line
  // is tried: with no END after it, the result is false even if a later pair exists.
  for (size_t at = 0, next = 0; at < text.size(); at = next) {
    if (LineAt(text, at, next) != kClearSignedStart) continue;
    start = at;
    for (at = next; at < text.size(); at = next) {
      if (LineAt(text, at, next) != kSignatureEnd) continue;
      // end lies past the END line's line break, so the block handed on includes that line and its
      // break.
      end = next;
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace

std::vector<SignatureStatus> VerifyDetached(const std::string& signedContentPath,
                                            const std::string& signaturePath,
                                            CryptoProtocol protocol, const CryptoOptions& options) {
  std::string problem;
  const UniqueContext context = NewContext(protocol, options, problem);
  // The context is made first, so no file is opened when no engine is usable.
  if (!context) return {NotCheckable(problem)};
  const InputFile content = OpenInput(signedContentPath, options.MaxInputBytes, problem);
  if (!content.Data) return {NotCheckable(problem)};
  const InputFile signature = OpenInput(signaturePath, options.MaxInputBytes, problem);
  if (!signature.Data) return {NotCheckable(problem)};
  // gpgme_op_verify takes the signature first and the signed content second, with no output for a
  // detached check.
  return RunVerification(context.get(), protocol, options.VerifyLimit, [&] {
    return gpgme_op_verify(context.get(), signature.Data.get(), content.Data.get(), nullptr);
  });
}

OpaqueVerification VerifyOpaque(const std::string& signedDataPath, CryptoProtocol protocol,
                                const std::string& workFolder, const CryptoOptions& options) {
  OpaqueVerification result;
  std::string problem;
  const UniqueContext context = NewContext(protocol, options, problem);
  // When the context failed, the empty InputFile fails the check below, and problem still holds
  // NewContext's reason.
  const InputFile input =
      context ? OpenInput(signedDataPath, options.MaxInputBytes, problem) : InputFile{};
  if (!input.Data) {
    result.Signatures = {NotCheckable(problem)};
    return result;
  }
  // The sink writes into result.Content, so content the verifier recovers goes straight into the
  // returned DataFile.
  ByteSink& sink = result.Content.BeginWrite(workFolder);
  const UniqueData output = SinkOutput(sink);
  result.Signatures = RunVerification(context.get(), protocol, options.VerifyLimit, [&] {
    return gpgme_op_verify(context.get(), input.Data.get(), nullptr, output.get());
  });
  // EndWrite runs after the verification has returned, even after a timeout, so whatever was
  // written before cancellation is kept.
  result.Content.EndWrite();
  return result;
}

ClearSignedVerification VerifyClearSigned(std::string_view text, const CryptoOptions& options) {
  ClearSignedVerification result;
  size_t start = 0, end = 0;
  if (!FindClearSignedBlock(text, start, end)) {
    result.Signatures = {NotCheckable("no complete clear-signed block")};
    return result;
  }
  // The signed text is taken before any context is made, so it is returned even when no verifier
  // is available.
  result.SignedText = ClearSignedText(text);
  std::string problem;
  const UniqueContext context = NewContext(CryptoProtocol::OpenPgp, options, problem);
  if (!context) {
    result.Signatures = {NotCheckable(problem)};
    return result;
  }
  const UniqueData input = MemoryInput(text.substr(start, end - start));
  gpgme_data_t rawOutput = nullptr;
  // When gpgme_data_new fails, rawOutput stays null and the check below reports it.
  gpgme_data_new(&rawOutput);  // the verifier's copy of the text, not used
  const UniqueData output(rawOutput);
  if (!input || !output) {
    result.Signatures = {NotCheckable("GPGME: out of memory")};
    return result;
  }
  result.Signatures = RunVerification(context.get(), CryptoProtocol::OpenPgp, options.VerifyLimit, [&] {
    return gpgme_op_verify(context.get(), input.get(), nullptr, output.get());
  });
  return result;
}

// Scans the same block VerifyClearSigned verifies; this first LineAt only steps past the BEGIN
// line.
std::string ClearSignedText(std::string_view text) {
  size_t start = 0, end = 0;
  if (!FindClearSignedBlock(text, start, end)) return {};
  size_t at = start, next = 0;
  LineAt(text, at, next);
  // Armour header lines ("Hash: SHA256") end at the first empty line.
  for (at = next; at < end; at = next)
    if (LineAt(text, at, next).empty()) break;
  // If no empty line ended the headers, next is already end, the loop below is skipped and the
  // result is empty.
  std::string signedText;
  for (at = next; at < end; at = next) {
    std::string_view line = LineAt(text, at, next);
    if (line == kSignatureStart) break;
    // Dash-escape removal plus LF joining turn the body lines "Hi\r\n" and "- -dash\r\n" into
    // "Hi\n-dash".
    if (line.starts_with("- ")) line.remove_prefix(2);
    if (!signedText.empty()) signedText += '\n';
    signedText += line;
  }
  return signedText;
}

}  // namespace vellox
