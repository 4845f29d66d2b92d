#include "mail/crypto/decryption.h"

#include <fstream>

#include "mail/crypto/cms_recipients.h"
#include "mail/crypto/gpgme_session.h"

namespace vellox {

using namespace crypto_detail;

namespace {

std::vector<std::string> RecipientsOf(gpgme_ctx_t context) {
  std::vector<std::string> recipients;
  const gpgme_decrypt_result_t result = gpgme_op_decrypt_result(context);
  if (result == nullptr) return recipients;
  for (gpgme_recipient_t recipient = result->recipients; recipient != nullptr;
       recipient = recipient->next)
    if (recipient->keyid != nullptr) recipients.emplace_back(recipient->keyid);
  return recipients;
}

// The start of a file: where enveloped data has its content type and its
// recipient infos (certificates in an originator info may come first).
std::string FileStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string start(256 * 1024, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<size_t>(in.gcount()));
  return start;
}

Decryption FailedDecryption(std::string reason) {
  Decryption failed;
  failed.Outcome = DecryptionOutcome::Failed;
  failed.Reason = std::move(reason);
  return failed;
}

}  // namespace

Decryption Decrypt(const std::string& encryptedPath, CryptoProtocol protocol,
                   const std::string& workFolder, const CryptoOptions& options) {
  std::string problem;
  const UniqueContext context = NewContext(protocol, options, problem);
  if (!context) return FailedDecryption(problem);
  const InputFile input = OpenInput(encryptedPath, options.MaxInputBytes, problem);
  if (!input.Data) return FailedDecryption(problem);
  // gpgsm "decrypts" signed data too (a certificate bundle, say): only
  // enveloped data is taken for encrypted.
  const std::string start = protocol == CryptoProtocol::Cms ? FileStart(encryptedPath) : std::string();
  if (protocol == CryptoProtocol::Cms && CmsContentOf(start) != CmsContent::EnvelopedData)
    return FailedDecryption("the data is not S/MIME enveloped data");

  Decryption result;
  ByteSink& sink = result.Content.BeginWrite(workFolder);
  const UniqueData output = SinkOutput(sink);
  gpgme_error_t error;
  bool timedOut;
  {
    const OperationWatchdog watchdog(context.get(), options.DecryptLimit);
    error = gpgme_op_decrypt_verify(context.get(), input.Data.get(), output.get());
    timedOut = watchdog.Fired();
  }
  result.Content.EndWrite();
  // gpgsm names no recipients of data none of the user's keys opens.
  result.Recipients =
      protocol == CryptoProtocol::Cms ? CmsRecipients(start) : RecipientsOf(context.get());
  if (timedOut) {
    result.Reason = "decryption took longer than " +
                    std::to_string(options.DecryptLimit.count() / 1000) + " s and was cancelled";
  } else if (error == 0) {
    result.Outcome = DecryptionOutcome::Decrypted;
    result.Signatures = SignatureStatuses(context.get(), protocol);
    return result;
  } else if (gpgme_err_code(error) == GPG_ERR_NO_SECKEY) {
    result.Outcome = DecryptionOutcome::NoKey;
    result.Reason = ErrorText(error);
  } else {
    result.Reason = ErrorText(error);
  }
  result.Content = DataFile();  // no partial plain text is kept
  return result;
}

}  // namespace vellox
