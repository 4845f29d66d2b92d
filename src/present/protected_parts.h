#pragma once
// The signed and encrypted parts of a message. Content that is inside its
// protection (decrypted data, S/MIME signed data) is opened before the
// message's interpretation, into MessagePart::Opened, since the walk reads
// no file; signatures beside what they sign (multipart/signed, clear-signed
// text) are checked when a status is asked for, at most kMaxCheckedSignatures
// of them per message.
//
// Everything runs offline with the user's own keys (CryptoOptions): no key
// server, no revocation list.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "mail/crypto/crypto_options.h"
#include "mail/crypto/decryption.h"
#include "mail/crypto/signature_status.h"
#include "mail/message.h"

namespace vellox {

enum class Protection {
  None,
  DetachedSignature,  // multipart/signed
  ClearSigned,        // a text part with an armoured clear-signed block
  Pkcs7,              // application/(x-)pkcs7-mime: signed or enveloped data
  Encrypted,          // multipart/encrypted
};

Protection ProtectionOf(const MessagePart& part);

// Beyond these, a signature is not checkable and a protected part stays
// closed: a message of a thousand nested signatures costs no more.
inline constexpr size_t kMaxCheckedSignatures = 64;
inline constexpr size_t kMaxOpenedParts = 16;

// A signature check that needs nothing of the message any more: the files
// it reads stay in the work folder. Made on the GUI thread, run on any.
struct SignatureCheck {
  Protection Kind = Protection::DetachedSignature;
  CryptoProtocol Protocol = CryptoProtocol::OpenPgp;
  std::string SignedPath;     // detached: the signed bytes
  std::string SignaturePath;  // detached: the signature
  std::string Text;           // clear-signed: the text part
  // Set when the check is over the limit or its part is unusable: the
  // status it gives without asking a verifier.
  std::string NotCheckableReason;
};

std::vector<SignatureStatus> RunSignatureCheck(const SignatureCheck& check,
                                               const CryptoOptions& options);

// What opening an encrypted part found, for the block shown when it stays
// closed and for the batch's log.
struct DecryptionReport {
  DecryptionOutcome Outcome = DecryptionOutcome::Failed;
  std::vector<std::string> Recipients;
  std::string Reason;
};

class ProtectedParts {
 public:
  ProtectedParts(std::string workFolder, CryptoOptions options)
      : workFolder_(std::move(workFolder)), options_(std::move(options)) {}

  // Decrypts and opens the protected parts of `message` and of what they
  // hold (not of attached messages: open those when they are read).
  void Open(Message& message);

  // The statuses of the signature that protects `part`: known already for
  // S/MIME signed data and a signature inside decrypted data; for a
  // detached or clear-signed one, null until Record gives them.
  const std::vector<SignatureStatus>* Statuses(const MessagePart& part) const;
  void Record(const MessagePart& part, std::vector<SignatureStatus> statuses);

  // The check of a detached or clear-signed signature. With `keepFiles`
  // its signed bytes and signature move into the work folder, for a check
  // made after the message is gone; without, it reads the message's files.
  SignatureCheck CheckFor(MessagePart& part, bool keepFiles);

  const DecryptionReport* Decryption(const MessagePart& part) const;

 private:
  void OpenPart(MessagePart& part);
  std::string Keep(DataFile file);

  std::string workFolder_;
  CryptoOptions options_;
  size_t opened_ = 0;
  size_t checks_ = 0;
  std::unordered_map<const MessagePart*, std::vector<SignatureStatus>> statuses_;
  std::unordered_map<const MessagePart*, DecryptionReport> decryptions_;
  std::vector<DataFile> kept_;  // decrypted and signed content, deleted with this
};

}  // namespace vellox
