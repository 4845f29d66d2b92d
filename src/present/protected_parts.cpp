/*
 * Finds a read message's signed and encrypted parts and opens them. Open walks every part, content
 * opened from earlier parts included, and decrypts or unwraps each multipart/encrypted or
 * application/pkcs7-mime part once, hanging the readable entity on the part. Signature statuses
 * and decryption reports are kept in maps keyed by part address, so the parts must stay where they
 * are while these lookups are made. CheckFor prepares the check of a detached or clear signature,
 * optionally moving its files to the work folder, and RunSignatureCheck carries that check out.
 */
#include "present/protected_parts.h"

#include <fstream>
#include <string_view>

#include "mail/byte_source.h"
#include "mail/crypto/cms_recipients.h"
#include "mail/crypto/signature_check.h"
#include "mail/mail_error.h"
#include "mail/mime/message_reader.h"
#include "shared/atomic_file.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

constexpr std::string_view kClearSignedStart = "-----BEGIN PGP SIGNED MESSAGE-----";

bool IsPkcs7Mime(const MessagePart& part) {
  return part.Mime.Type.Is("application/pkcs7-mime") || part.Mime.Type.Is("application/x-pkcs7-mime");
}

// An explicit protocol parameter wins; without a matching one, only a second child typed as a PGP
// signature gives OpenPGP, and every other case falls back to CMS.
CryptoProtocol SignatureProtocol(const MessagePart& part) {
  const std::string protocol = part.Mime.Type.Param("protocol");
  if (SameText(protocol, "application/pgp-signature")) return CryptoProtocol::OpenPgp;
  if (SameText(protocol, "application/pkcs7-signature") ||
      SameText(protocol, "application/x-pkcs7-signature"))
    return CryptoProtocol::Cms;
  // No protocol given: the signature part's own type says it.
  if (part.Children.size() >= 2 && part.Children[1]->Mime.Type.Is("application/pgp-signature"))
    return CryptoProtocol::OpenPgp;
  return CryptoProtocol::Cms;
}

// Reads at most `size` bytes; a shorter or unreadable file gives only the bytes actually read,
// possibly none.
std::string FileStart(const std::string& path, size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string start(size, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<size_t>(in.gcount()));
  return start;
}

std::unique_ptr<Message> ReadEntity(const DataFile& content, const std::string& workFolder) {
  // Empty or zero-length content gives no entity without opening a source; a read error also gives
  // nullptr.
  if (!content.HasData() || content.Size() == 0) return nullptr;
  try {
    const std::unique_ptr<ByteSource> source = content.OpenSource();
    return std::make_unique<Message>(ReadMessage(*source, {workFolder}));
  } catch (const MailError&) {
    return nullptr;
  }
}

}  // namespace

Protection ProtectionOf(const MessagePart& part) {
  if (part.Kind == PartKind::Multipart) {
    if (part.Mime.Type.Is("multipart/signed")) return Protection::DetachedSignature;
    if (part.Mime.Type.Is("multipart/encrypted")) return Protection::Encrypted;
    return Protection::None;
  }
  if (part.Kind == PartKind::Data && IsPkcs7Mime(part)) return Protection::Pkcs7;
  // Only text/plain Text parts are scanned; a line counts when it equals the armour start after
  // trailing space is trimmed.
  if (part.Kind == PartKind::Text && part.Mime.Type.Is("text/plain")) {
    for (const std::string_view line : part.Text)
      if (TrimRight(line) == kClearSignedStart) return Protection::ClearSigned;
  }
  return Protection::None;
}

std::vector<SignatureStatus> RunSignatureCheck(const SignatureCheck& check,
                                               const CryptoOptions& options) {
  if (!check.NotCheckableReason.empty()) return {NotCheckable(check.NotCheckableReason)};
  if (check.Kind == Protection::ClearSigned) return VerifyClearSigned(check.Text, options).Signatures;
  return VerifyDetached(check.SignedPath, check.SignaturePath, check.Protocol, options);
}

void ProtectedParts::Open(Message& message) {
  // The walk keeps its own stack: opened content may hold more.
  std::vector<MessagePart*> pending{&message};
  // Popping from the back after pushing children in reverse visits them in their own order; an
  // opened entity is pushed before the children, so it is walked after all of them.
  while (!pending.empty()) {
    MessagePart& part = *pending.back();
    pending.pop_back();
    const Protection protection = ProtectionOf(part);
    if ((protection == Protection::Encrypted || protection == Protection::Pkcs7) && !part.Opened)
      OpenPart(part);
    if (part.Opened && part.Opened->Entity) pending.push_back(part.Opened->Entity.get());
    for (auto it = part.Children.rbegin(); it != part.Children.rend(); ++it) pending.push_back(it->get());
  }
}

void ProtectedParts::OpenPart(MessagePart& part) {
  // Opened is set first, so Open never retries a part, even one whose opening failed or was
  // refused by the limit.
  part.Opened = std::make_unique<ProtectedContent>();
  ProtectedContent& opened = *part.Opened;
  // A multipart part here is multipart/encrypted, treated as OpenPGP with the data in its second
  // child; a Data part is S/MIME with the data in its own file.
  const bool pgp = part.Kind == PartKind::Multipart;
  std::string dataPath;
  if (pgp) {
    if (part.Children.size() >= 2 && part.Children[1]->Kind == PartKind::Data)
      dataPath = part.Children[1]->Data.Path();
    opened.Encrypted = true;
  } else {
    dataPath = part.Data.Path();
    const std::string type = part.Mime.Type.Param("smime-type");
    if (SameText(type, "signed-data"))
      opened.Encrypted = false;
    else if (SameText(type, "enveloped-data") || SameText(type, "authenveloped-data"))
      opened.Encrypted = true;
    else  // no type given (or a certs-only bundle): the data says what it is
      opened.Encrypted = CmsContentOf(FileStart(dataPath, 256 * 1024)) != CmsContent::SignedData;
  }
  // Past the limit the part keeps an empty ProtectedContent; an encrypted one gets a Failed
  // report, while signed data gets no record at all.
  if (opened_ >= kMaxOpenedParts) {
    if (opened.Encrypted)
      decryptions_[&part] = {DecryptionOutcome::Failed, {}, "too many encrypted parts in this message"};
    return;
  }
  ++opened_;
  const CryptoProtocol protocol = pgp ? CryptoProtocol::OpenPgp : CryptoProtocol::Cms;
  if (opened.Encrypted) {
    // With no data path nothing is decrypted: the default Decryption gets only a reason.
    vellox::Decryption decryption = dataPath.empty()
                                        ? vellox::Decryption{}
                                        : Decrypt(dataPath, protocol, workFolder_, options_);
    if (dataPath.empty()) decryption.Reason = "the encrypted data is missing";
    if (decryption.Outcome == DecryptionOutcome::Decrypted) {
      opened.Entity = ReadEntity(decryption.Content, workFolder_);
      // Signatures found while decrypting are filed under the opened entity, not the encrypted
      // part, and only when the entity could be read.
      if (!decryption.Signatures.empty() && opened.Entity)
        statuses_[opened.Entity.get()] = std::move(decryption.Signatures);
      // The decrypted file is held in kept_ for as long as this object lives.
      kept_.push_back(std::move(decryption.Content));
    }
    decryptions_[&part] = {decryption.Outcome, std::move(decryption.Recipients), std::move(decryption.Reason)};
    return;
  }
  // Non-encrypted pkcs7 data is unwrapped; its statuses belong to the part itself, recorded only
  // when its content reads as an entity.
  OpaqueVerification verification = VerifyOpaque(dataPath, protocol, workFolder_, options_);
  opened.Entity = ReadEntity(verification.Content, workFolder_);
  if (opened.Entity) statuses_[&part] = std::move(verification.Signatures);
  kept_.push_back(std::move(verification.Content));
}

const std::vector<SignatureStatus>* ProtectedParts::Statuses(const MessagePart& part) const {
  const auto found = statuses_.find(&part);
  return found == statuses_.end() ? nullptr : &found->second;
}

void ProtectedParts::Record(const MessagePart& part, std::vector<SignatureStatus> statuses) {
  statuses_[&part] = std::move(statuses);
}

const DecryptionReport* ProtectedParts::Decryption(const MessagePart& part) const {
  const auto found = decryptions_.find(&part);
  return found == decryptions_.end() ? nullptr : &found->second;
}

// Moves a file of the message out of the reader's hands, so that it outlives
// the message for a check made later.
std::string ProtectedParts::Keep(DataFile file) {
  const std::string folder = workFolder_ + "signatures/";
  MakeFolders(folder);
  // Numbering starts after the files already kept and moves on while a name is taken: with two
  // kept, 3.bin is tried first, then 4.bin.
  for (size_t number = kept_.size() + 1;; ++number) {
    const std::string path = folder + std::to_string(number) + ".bin";
    if (file.MoveToNew(path)) {
      kept_.push_back(std::move(file));
      return path;
    }
  }
}

SignatureCheck ProtectedParts::CheckFor(MessagePart& part, bool keepFiles) {
  SignatureCheck check;
  check.Kind = ProtectionOf(part);
  // The counter rises on every call before anything else, clear-signed checks included, so every
  // call after the limit is refused.
  if (++checks_ > kMaxCheckedSignatures) {
    check.NotCheckableReason = "more than " + std::to_string(kMaxCheckedSignatures) +
                               " signatures in this message";
    return check;
  }
  if (check.Kind == Protection::ClearSigned) {
    check.Text = part.Text.Joined();
    return check;
  }
  check.Protocol = SignatureProtocol(part);
  if (part.Children.size() < 2 || part.Children[1]->Kind != PartKind::Data ||
      part.SignedContent.Path().empty()) {
    check.NotCheckableReason = "the signature part is missing";
    return check;
  }
  // Without keepFiles the check uses the reader's own file paths; with it, both files leave the
  // part and are held in kept_.
  if (!keepFiles) {
    check.SignedPath = part.SignedContent.Path();
    check.SignaturePath = part.Children[1]->Data.Path();
    return check;
  }
  try {
    check.SignedPath = Keep(std::move(part.SignedContent));
    check.SignaturePath = Keep(std::move(part.Children[1]->Data));
  } catch (const MailError& error) {
    check.NotCheckableReason = error.what();
  }
  return check;
}

}  // namespace vellox
