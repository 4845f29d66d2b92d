// Signed and encrypted messages as the document and the batch read them,
// with keys made at run time in a temporary GnuPG home.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "present/extract_message.h"
#include "present/interface_strings.h"
#include "present/interpretation.h"
#include "support/gnupg_home.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::GnupgHome;
using testing::kQuietGpg;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// The text/plain entity that the helpers sign, encrypt or wrap in S/MIME. Tests look for "signed
// words" and "words." in the results, so those phrases must stay.
const std::string kEntity =
    "Content-Type: text/plain; charset=utf-8\r\n"
    "\r\n"
    "Hello Bob, the signed words.\r\n";

// Keys are made once for the whole suite in two GnuPG homes. home_ stands for the user and holds
// Alice's key and the S/MIME authority. others_ holds Carol's key, which home_ never sees.
class ProtectedMessageTest : public ::testing::Test {
 protected:
  // GNUPGHOME is pointed at home_ before any key is made, so the extraction under test reads
  // home_'s keyring.
  static void SetUpTestSuite() {
    home_ = new GnupgHome;
    others_ = new GnupgHome;
    // The checks read the user's keys: the test's home is the user's here.
    env_ = new ScopedEnv("GNUPGHOME", home_->Home());
    alice_ = home_->MakeOpenPgpKey("Alice <alice@example.org>");
    carol_ = others_->MakeOpenPgpKey("Carol <carol@example.org>");
    // Carol's colon listing is kept so the decryption test can read her encryption subkey id from
    // it.
    carolId_ = others_->Output("gpg --batch --with-colons --list-keys " + carol_);
    // Written into home_ because Smime and Encrypted read the entity from there by name.
    WriteFile(*home_ / "entity", kEntity);
    // An S/MIME authority the user knows (but does not trust) and Erin's
    // certificate from it, whose key only openssl has.
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    // A self-signed prime256v1 authority. Only its certificate is imported into gpgsm, with no
    // trust given, so Erin's S/MIME signatures are expected to be good with unknown validity.
    home_->Run("openssl req -x509 " + ec + "-keyout ca.key -out ca.pem -days 3650 "
               "-subj '/CN=Test Authority/O=Vellox Tests' "
               "-addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign");
    home_->Run("openssl req " + ec + "-keyout erin.key -out erin.csr -subj '/CN=erin Example/O=Vellox Tests'");
    WriteFile(*home_ / "erin.ext",
              "subjectAltName=email:erin@example.org\nkeyUsage=digitalSignature,keyEncipherment,keyAgreement\n"
              "extendedKeyUsage=emailProtection\nbasicConstraints=CA:false\n");
    // Erin's certificate is issued by that authority with the address and key usages written to
    // erin.ext.
    home_->Run("openssl x509 -req -in erin.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 "
               "-out erin.pem -extfile erin.ext");
    home_->Run("gpgsm --batch --import ca.pem");
  }

  // An application/pkcs7-mime message of what `command` makes of the entity.
  static std::string Smime(const std::string& command, const std::string& type,
                           const std::string& recipient = "") {
    // Runs in home_, so the entity and Erin's files need no folder. recipient comes last, where
    // openssl cms -encrypt takes the recipient certificate. The DER output is base64-encoded into
    // the message body.
    home_->Run(command + " -binary -outform DER -in entity -out smime.p7m " + recipient);
    home_->Run("openssl base64 -in smime.p7m -out smime.b64");
    return "From: Erin <erin@example.org>\r\nMIME-Version: 1.0\r\nContent-Type: " + type +
           "; name=\"smime.p7m\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           ReadFile(*home_ / "smime.b64");
  }
  // Deletes env_ before the homes whose path it set.
  static void TearDownTestSuite() {
    delete env_;
    delete others_;
    delete home_;
  }

  // A multipart/signed message over `entity`, signed by `signer` in `where`.
  static std::string Signed(const GnupgHome& where, const std::string& signer,
                            const std::string& from, const std::string& entity = kEntity) {
    // The detached signature covers the entity file as written, and the same bytes sit between the
    // boundaries. Any later change to the entity text, as in the tampered case, makes the
    // signature fail.
    WriteFile(where / "to-sign", entity);
    where.Run(std::string(kQuietGpg) + "--armor --detach-sign -u " + signer + " -o to-sign.asc to-sign");
    return "From: " + from + "\r\nSubject: signed\r\nMIME-Version: 1.0\r\n" +
           "Content-Type: multipart/signed; protocol=\"application/pgp-signature\";\r\n"
           " micalg=pgp-sha256; boundary=\"sig\"\r\n\r\n"
           "--sig\r\n" + entity + "\r\n--sig\r\n"
           "Content-Type: application/pgp-signature; name=\"signature.asc\"\r\n\r\n" +
           ReadFile(where / "to-sign.asc") + "\r\n--sig--\r\n";
  }

  // A PGP/MIME encrypted message of the entity to `recipient`, signed by
  // Alice when `sign`.
  static std::string Encrypted(const GnupgHome& where, const std::string& recipient, bool sign) {
    where.Run(std::string(kQuietGpg) + "--armor --trust-model always " +
              (sign ? "--sign -u " + alice_ + " " : std::string()) + "--encrypt -r " + recipient +
              " -o entity.asc '" + (*home_ / "entity") + "'");
    // The ciphertext is the second part, after the "Version: 1" control part. The trust model
    // "always" lets where encrypt to a key it has not certified.
    return "From: Alice <alice@example.org>\r\nSubject: secret\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/encrypted; protocol=\"application/pgp-encrypted\"; boundary=\"enc\"\r\n"
           "\r\n--enc\r\nContent-Type: application/pgp-encrypted\r\n\r\nVersion: 1\r\n"
           "\r\n--enc\r\nContent-Type: application/octet-stream; name=\"encrypted.asc\"\r\n\r\n" +
           ReadFile(where / "entity.asc") + "\r\n--enc--\r\n";
  }

  // Batch calls ExtractMessage without interface strings, while Window passes strings_. The tests
  // read Document and PendingSignatures only from the Window form. Both write m.eml into files_,
  // so each call overwrites the last message.
  ExtractedMessage Batch(const std::string& message) {
    return ExtractMessage(files_.Write("m.eml", message), work_.Path());
  }
  ExtractedMessage Window(const std::string& message) {
    return ExtractMessage(files_.Write("m.eml", message), work_.Path(), &strings_);
  }

  // Static inline, so the suite setup and every test share them. Plain pointers let SetUpTestSuite
  // and TearDownTestSuite decide when the homes and the environment setting are made and removed.
  static inline GnupgHome* home_ = nullptr;
  static inline GnupgHome* others_ = nullptr;
  static inline ScopedEnv* env_ = nullptr;
  static inline std::string alice_, carol_, carolId_;
  InterfaceStrings strings_;
  TempDir files_;
  TempDir work_;
};

// Alice's key is in the user's home, so her signature is GoodTrusted. The tampered text no longer
// matches its signature. Carol's key exists only in others_, giving UnknownKey. In every case the
// signed text still reaches Plain.
TEST_F(ProtectedMessageTest, BatchChecksEachSignatureAndKeepsTheSignedText) {
  std::string tampered = Signed(*home_, alice_, "Alice <alice@example.org>");
  // Both phrases are twelve characters long, so only the signed content changes, not the layout.
  tampered.replace(tampered.find("signed words"), 12, "forged words");
  const struct {
    const char* name;
    std::string message;
    SignatureKind expected;
  } cases[] = {
      {"good", Signed(*home_, alice_, "Alice <alice@example.org>"), SignatureKind::GoodTrusted},
      {"tampered", tampered, SignatureKind::Bad},
      {"unknown key", Signed(*others_, carol_, "Carol <carol@example.org>"), SignatureKind::UnknownKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExtractedMessage out = Batch(c.message);
    ASSERT_EQ(out.Protection.Signatures.size(), 1u);
    EXPECT_EQ(out.Protection.Signatures[0].Kind, c.expected);
    EXPECT_FALSE(out.Protection.Encrypted);
    EXPECT_NE(out.Plain.find("words."), std::string::npos);
    // The signature is the frame's status, not a file of the message.
    EXPECT_TRUE(out.Attachments.empty());
  }
}

// The signed part sits inside multipart/mixed between two unsigned texts, under an outer From of
// Mallory. The pending check must therefore report the outer sender's address, and the frame must
// enclose only the signed text.
TEST_F(ProtectedMessageTest, WindowDocumentFramesTheSignedPartAndChecksLater) {
  const std::string message = "From: Mallory <mallory@example.org>\r\nMIME-Version: 1.0\r\n"
                              "Content-Type: multipart/mixed; boundary=\"mix\"\r\n\r\n"
                              "--mix\r\nContent-Type: text/plain\r\n\r\nNot signed before.\r\n"
                              "--mix\r\n" +
                              Signed(*home_, alice_, "x").substr(Signed(*home_, alice_, "x").find("Content-Type")) +
                              "\r\n--mix\r\nContent-Type: text/plain\r\n\r\nNot signed after.\r\n--mix--\r\n";
  const ExtractedMessage out = Window(message);
  ASSERT_EQ(out.PendingSignatures.size(), 1u);
  const PendingSignature& pending = out.PendingSignatures[0];
  EXPECT_EQ(pending.Sender, "mallory@example.org");
  // The frame holds exactly the signed text, its end line before the text
  // after it.
  const std::string& doc = out.Document;
  // The frame is found by the element id that the later check result refers to. The unsigned text
  // before must come earlier, the checking notice after it, and the end marker between the signed
  // text and the text after.
  const size_t frame = doc.find("id=\"" + pending.ElementId + "\"");
  ASSERT_NE(frame, std::string::npos);
  EXPECT_LT(doc.find("Not signed before."), frame);
  EXPECT_NE(doc.find(strings_[UiText::CheckingSignature], frame), std::string::npos);
  const size_t end = doc.find(strings_[UiText::EndOfSigned]);
  EXPECT_LT(doc.find("signed words"), end);
  EXPECT_LT(end, doc.find("Not signed after."));
  // The check runs after the message is gone, from files kept in the work
  // folder.
  const std::vector<SignatureStatus> statuses = RunSignatureCheck(pending.Check, CryptoOptions{});
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].Kind, SignatureKind::GoodTrusted);
  EXPECT_EQ(statuses[0].SignerAddress, "alice@example.org");
}

// Alice encrypts to herself and signs, so the user's home both decrypts and verifies. Carol
// encrypts to her own key, which the user lacks, so the window shows a closed frame naming the key
// that would be needed.
TEST_F(ProtectedMessageTest, DecryptsWithTheUsersKeyOrSaysWhoseKeyItNeeds) {
  const ExtractedMessage mine = Batch(Encrypted(*home_, alice_, true));
  EXPECT_TRUE(mine.Protection.Encrypted);
  EXPECT_TRUE(mine.Protection.Decrypted);
  EXPECT_NE(mine.Plain.find("the signed words"), std::string::npos);
  ASSERT_EQ(mine.Protection.Signatures.size(), 1u);
  EXPECT_EQ(mine.Protection.Signatures[0].Kind, SignatureKind::GoodTrusted);
  EXPECT_TRUE(mine.Attachments.empty());

  const ExtractedMessage shown = Window(Encrypted(*home_, alice_, true));
  EXPECT_NE(shown.Document.find("vx-encrypted"), std::string::npos);
  EXPECT_NE(shown.Document.find(strings_[UiText::EndOfEncrypted]), std::string::npos);
  EXPECT_NE(shown.Document.find("vx-signed vx-good"), std::string::npos);

  const ExtractedMessage theirs = Window(Encrypted(*others_, carol_, false));
  EXPECT_NE(theirs.Document.find("vx-closed"), std::string::npos);
  // gpg names the encryption subkey: the last 16 digits of its fingerprint.
  const size_t sub = carolId_.find("\nsub:");
  ASSERT_NE(sub, std::string::npos);
  const size_t keyId = carolId_.find(':', carolId_.find(':', carolId_.find(':', sub + 5) + 1) + 1) + 1;
  EXPECT_NE(theirs.Document.find(carolId_.substr(keyId, 16)), std::string::npos) << theirs.Document;
  // The batch form can only report that the message is encrypted and that decryption did not
  // happen.
  EXPECT_TRUE(Batch(Encrypted(*others_, carol_, false)).Protection.Encrypted);
  EXPECT_FALSE(Batch(Encrypted(*others_, carol_, false)).Protection.Decrypted);
}

// Erin's private key exists only in openssl files, so the user cannot decrypt enveloped data sent
// to her. Signed data is checked against the imported but untrusted authority.
TEST_F(ProtectedMessageTest, SmimeSignedDataShowsItsContentAndEnvelopedDataItsRecipient) {
  const std::string sign = "openssl cms -sign -nodetach -md sha256 -signer erin.pem -inkey erin.key";
  // Without smime-type the data says what it is.
  for (const std::string type : {"application/pkcs7-mime; smime-type=signed-data", "application/x-pkcs7-mime"}) {
    SCOPED_TRACE(type);
    const ExtractedMessage out = Batch(Smime(sign, type));
    ASSERT_EQ(out.Protection.Signatures.size(), 1u);
    EXPECT_EQ(out.Protection.Signatures[0].Kind, SignatureKind::GoodValidityUnknown)
        << out.Protection.Signatures[0].Reason;
    EXPECT_EQ(out.Protection.Signatures[0].SignerAddress, "erin@example.org");
    EXPECT_NE(out.Plain.find("the signed words"), std::string::npos);
    EXPECT_TRUE(out.Attachments.empty());
    const ExtractedMessage shown = Window(Smime(sign, type));
    EXPECT_NE(shown.Document.find("vx-signed vx-unsure"), std::string::npos);
    // The window already shows the S/MIME result as vx-signed vx-unsure and leaves no check
    // pending.
    EXPECT_TRUE(shown.PendingSignatures.empty());
  }

  // Erin's certificate as the last argument makes her the recipient. The batch keeps the
  // undecryptable content as one attachment.
  const std::string encrypted =
      Smime("openssl cms -encrypt -aes256", "application/pkcs7-mime; smime-type=enveloped-data", "erin.pem");
  const ExtractedMessage closed = Batch(encrypted);
  EXPECT_TRUE(closed.Protection.Encrypted);
  EXPECT_FALSE(closed.Protection.Decrypted);
  EXPECT_EQ(closed.Attachments.size(), 1u);
  const ExtractedMessage shown = Window(encrypted);
  // Drops the seven-character "serial=" prefix and one final character, leaving the serial the
  // window names as the recipient.
  const std::string serial = home_->Output("openssl x509 -noout -serial -in erin.pem");
  ASSERT_TRUE(serial.starts_with("serial="));
  EXPECT_NE(shown.Document.find(serial.substr(7, serial.size() - 8)), std::string::npos) << shown.Document;
}

// Builds 1000 nested multipart/signed levels whose signature parts are not real signatures. Each
// level opens in message, and its close is prepended to tail, so closings come after the deeper
// levels.
TEST_F(ProtectedMessageTest, ThousandNestedSignaturesAreBounded) {
  std::string message = "From: a@example.org\r\nMIME-Version: 1.0\r\n";
  std::string tail;
  for (int i = 0; i < 1000; ++i) {
    message += "Content-Type: multipart/signed; protocol=\"application/pgp-signature\"; boundary=\"s" +
               std::to_string(i) + "\"\r\n\r\n--s" + std::to_string(i) + "\r\n";
    tail = "\r\n--s" + std::to_string(i) + "\r\nContent-Type: application/pgp-signature\r\n\r\nnot one\r\n--s" +
           std::to_string(i) + "--\r\n" + tail;
  }
  message += "Content-Type: text/plain\r\n\r\ndeep\r\n" + tail;
  const ExtractedMessage out = Window(message);
  // Both forms stop at kMaxShownDepth levels but still make at least one check, and none of the
  // fake signatures may come out GoodTrusted.
  EXPECT_LE(out.PendingSignatures.size(), kMaxShownDepth);
  EXPECT_GT(out.PendingSignatures.size(), 0u);
  const ExtractedMessage batch = Batch(message);
  EXPECT_LE(batch.Protection.Signatures.size(), kMaxShownDepth);
  for (const SignatureStatus& status : batch.Protection.Signatures)
    EXPECT_NE(status.Kind, SignatureKind::GoodTrusted);
}

}  // namespace
}  // namespace vellox
