// Checking signatures and decrypting, against keys and certificates made
// for the test program in a temporary GnuPG home: OpenPGP keys with gpg,
// an S/MIME authority and its user with openssl, imported into gpgsm.
#include <gtest/gtest.h>

#include <thread>

#include "mail/byte_source.h"
#include "mail/crypto/cms_recipients.h"
#include "mail/crypto/decryption.h"
#include "mail/crypto/signature_check.h"
#include "mail/message.h"
#include "mail/mime/message_reader.h"
#include "support/gnupg_home.h"

namespace vellox {
namespace {

using testing::GnupgHome;
using testing::kQuietGpg;
using testing::ReadFile;
using testing::WriteFile;

// The part the tests sign: a small MIME entity with CR LF line ends, a
// dash-started line and trailing blanks, which a careless copy would lose.
const std::string kEntity =
    "Content-Type: text/plain; charset=utf-8\r\n"
    "Content-Transfer-Encoding: 7bit\r\n"
    "\r\n"
    "Hello Bob,  \r\n"
    "-- \r\n"
    "Alice\r\n";

// Shares two GnuPG homes among all tests through static pointers. home_ is the user's home,
// holding Alice's key, Bob's public key, and the S/MIME authority and Dave's certificate. others_
// holds the keys the user lacks or does not certify.
class SignatureCheckTest : public ::testing::Test {
 protected:
  // Keys are made once per program: generating them costs most of the time.
  static void SetUpTestSuite() {
    // Created with new and deleted in TearDownTestSuite, so both homes last for the whole suite.
    home_ = new GnupgHome;
    others_ = new GnupgHome;
    alice_ = home_->MakeOpenPgpKey("Alice <alice@example.org>");
    // Bob's key is known but not certified; Carol's is not known at all.
    bob_ = others_->MakeOpenPgpKey("Bob <bob@example.org>");
    carol_ = others_->MakeOpenPgpKey("Carol <carol@example.org>");
    // Bob's public key is exported from others_ and imported into home_. The user's home then
    // knows Bob's key without certifying it, while Carol's key stays only in others_.
    others_->Run("gpg --batch --export --armor -o bob.asc " + bob_);
    home_->Run("gpg --batch --import '" + (*others_ / "bob.asc") + "'");
    MakeSmimeCertificates();
    // Every signing test signs this one file, and it stays unchanged for the whole suite.
    WriteFile(*home_ / "entity", kEntity);
  }
  static void TearDownTestSuite() {
    delete others_;
    delete home_;
  }

  // An authority and two certificates from it: Dave's key is made by gpgsm
  // (so the user can decrypt with it), Erin's by openssl (so the test can
  // sign with it); only the authority and Dave's are imported.
  static void MakeSmimeCertificates() {
    const GnupgHome& h = *home_;
    // A P-256 EC key; -nodes leaves the private key unencrypted, so later openssl commands need no
    // passphrase.
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    // A self-signed authority that may sign certificates. It is imported into gpgsm later, but the
    // tests expect it to remain untrusted.
    h.Run("openssl req -x509 " + ec + "-keyout ca.key -out ca.pem -days 3650 "
          "-subj '/CN=Test Authority/O=Vellox Tests' "
          "-addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign");
    WriteFile(h / "dave.params",
              "Key-Type: RSA\nKey-Length: 2048\nKey-Usage: sign, encrypt\n"
              "Name-DN: CN=dave Example,O=Vellox Tests\nName-Email: dave@example.org\n");
    // Loopback pinentry with an empty passphrase lets gpgsm generate Dave's key without a prompt.
    // The private key stays in home_, and only the request goes to dave.csr.
    h.Run("gpgsm --batch --pinentry-mode loopback --passphrase '' --armor --gen-key -o dave.csr dave.params");
    h.Run("openssl req " + ec + "-keyout erin.key -out erin.csr -subj '/CN=erin Example/O=Vellox Tests'");
    // Both requests are signed by the authority with an email subject name and the emailProtection
    // usage, which the checks read back as the signer's address.
    for (const std::string name : {"dave", "erin"}) {
      WriteFile(h / (name + ".ext"),
                "subjectAltName=email:" + name + "@example.org\n"
                "keyUsage=digitalSignature,keyEncipherment,keyAgreement\n"
                "extendedKeyUsage=emailProtection\nbasicConstraints=CA:false\n");
      h.Run("openssl x509 -req -in " + name + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 "
            "-out " + name + ".pem -extfile " + name + ".ext");
    }
    // Only the authority and Dave's certificate are imported. Erin's certificate reaches gpgsm
    // only inside her signatures.
    h.Run("gpgsm --batch --import ca.pem dave.pem");
  }

  static std::string HomeFile(const std::string& name) { return *home_ / name; }
  // Points the checks at the user's home. Tests copy the result and change limits on the copy.
  static CryptoOptions Options() {
    CryptoOptions options;
    options.HomeFolder = home_->Home();
    return options;
  }
  // Signs the entity file with `command`, writing `name`; its path.
  static std::string Sign(const GnupgHome& where, const std::string& command, const std::string& name) {
    where.Run(command + " -o '" + (*home_ / name) + "' '" + HomeFile("entity") + "'");
    return HomeFile(name);
  }

  // Static inline members need no separate definition. They stay null until SetUpTestSuite runs.
  static inline GnupgHome* home_ = nullptr;
  static inline GnupgHome* others_ = nullptr;
  static inline std::string alice_, bob_, carol_;
};

TEST_F(SignatureCheckTest, OpenPgpDetachedSignaturesByTrustOfTheKey) {
  // Each case signs in the home that holds the signer's secret key. The expected kind follows from
  // what home_ knows of that key: certified, only known, or unknown.
  const std::string detached = std::string(kQuietGpg) + "--armor --detach-sign -u ";
  struct Case {
    const GnupgHome& where;
    std::string signer;
    SignatureKind expected;
    std::string name, address;
  } cases[] = {
      {*home_, alice_, SignatureKind::GoodTrusted, "Alice", "alice@example.org"},
      {*others_, bob_, SignatureKind::GoodValidityUnknown, "Bob", "bob@example.org"},
      {*others_, carol_, SignatureKind::UnknownKey, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signer);
    // Every case writes the same entity.asc, replacing the previous case's signature.
    const std::string signature = Sign(c.where, detached + c.signer, "entity.asc");
    const std::vector<SignatureStatus> statuses =
        VerifyDetached(HomeFile("entity"), signature, CryptoProtocol::OpenPgp, Options());
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].Kind, c.expected) << statuses[0].Reason;
    EXPECT_EQ(statuses[0].SignerName, c.name);
    EXPECT_EQ(statuses[0].SignerAddress, c.address);
    // An unknown key is named by the id the signature gives: the end of
    // its fingerprint at least.
    EXPECT_FALSE(statuses[0].KeyId.empty());
    // The last 16 characters of KeyId must end the signer string, but only when the kind is
    // GoodTrusted; for the other kinds the || makes this line pass.
    EXPECT_TRUE(c.signer.ends_with(statuses[0].KeyId.substr(statuses[0].KeyId.size() - 16)) ||
                statuses[0].Kind != SignatureKind::GoodTrusted);
    ASSERT_TRUE(statuses[0].SigningTime.has_value());
    // The signing time must be within ten minutes of now, in either direction, so a little clock
    // skew does not fail the test.
    const auto age = std::chrono::system_clock::now() - *statuses[0].SigningTime;
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(10));
  }
}

TEST_F(SignatureCheckTest, ChangedContentOrDamagedSignatureIsNeverGood) {
  const std::string signature =
      Sign(*home_, std::string(kQuietGpg) + "--armor --detach-sign -u " + alice_, "alice.asc");
  const std::string armour = ReadFile(signature);
  std::string changed = kEntity;
  // Replaces the first "Bob" with "Bib": same length, different bytes, so only the signature check
  // can tell.
  changed.replace(changed.find("Bob"), 3, "Bib");
  const std::string changedPath = home_->operator/("changed");
  WriteFile(changedPath, changed);
  struct Case {
    std::string name, content, signatureBytes;
    std::vector<SignatureKind> allowed;
  } cases[] = {
      {"changed content", changedPath, armour, {SignatureKind::Bad}},
      {"truncated signature", HomeFile("entity"), armour.substr(0, armour.size() / 2),
       {SignatureKind::Bad, SignatureKind::NotCheckable}},
      {"garbage signature", HomeFile("entity"), std::string(300, '\x9c') + "garbage",
       {SignatureKind::Bad, SignatureKind::NotCheckable}},
      {"empty signature", HomeFile("entity"), "", {SignatureKind::Bad, SignatureKind::NotCheckable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(HomeFile("damaged.asc"), c.signatureBytes);
    // Each damaged signature is checked under both protocols and must never come out good. The
    // changed-content case allows only Bad, and it is checked under OpenPGP only.
    for (const CryptoProtocol protocol : {CryptoProtocol::OpenPgp, CryptoProtocol::Cms}) {
      if (protocol == CryptoProtocol::Cms && c.name == "changed content") continue;
      // WorstSignature reduces the statuses of every signature to the single one the test judges.
      const SignatureStatus status =
          WorstSignature(VerifyDetached(c.content, HomeFile("damaged.asc"), protocol, Options()));
      EXPECT_TRUE(std::find(c.allowed.begin(), c.allowed.end(), status.Kind) != c.allowed.end())
          << SignatureKindName(status.Kind) << ": " << status.Reason;
    }
  }
}

TEST_F(SignatureCheckTest, SmimeDetachedAndOpaqueSignatures) {
  // -binary stops openssl from changing line ends before signing, so the CR LF entity is signed as
  // it is.
  const std::string sign = "openssl cms -sign -binary -outform DER -md sha256 ";
  home_->Run(sign + "-signer erin.pem -inkey erin.key -in entity -out erin.p7s");
  const std::string detached = HomeFile("erin.p7s");
  // The certificate travels with the signature; its authority is known but
  // not trusted, so the signature is good and its validity unknown.
  SignatureStatus status = WorstSignature(
      VerifyDetached(HomeFile("entity"), detached, CryptoProtocol::Cms, Options()));
  // Erin's certificate comes inside the signature. Her authority is imported but not trusted, so
  // the signature is good with unknown validity.
  EXPECT_EQ(status.Kind, SignatureKind::GoodValidityUnknown) << status.Reason;
  EXPECT_EQ(status.SignerName, "erin Example");
  EXPECT_EQ(status.SignerAddress, "erin@example.org");
  EXPECT_FALSE(status.KeyId.empty());

  // -nodetach puts the entity inside the signature. VerifyOpaque writes the content it extracts
  // into a file under home_'s folder.
  home_->Run(sign + "-nodetach -signer erin.pem -inkey erin.key -in entity -out erin.p7m");
  const std::string opaque = HomeFile("erin.p7m");
  const OpaqueVerification verified = VerifyOpaque(opaque, CryptoProtocol::Cms, home_->Home(), Options());
  EXPECT_EQ(WorstSignature(verified.Signatures).Kind, SignatureKind::GoodValidityUnknown)
      << WorstSignature(verified.Signatures).Reason;
  // The extracted content must equal the entity byte for byte, CR LF included.
  EXPECT_EQ(ReadFile(verified.Content.Path()), kEntity);

  std::string changed = kEntity;
  changed.replace(changed.find("Bob"), 3, "Bib");
  WriteFile(HomeFile("changed"), changed);
  status = WorstSignature(VerifyDetached(HomeFile("changed"), detached, CryptoProtocol::Cms, Options()));
  EXPECT_EQ(status.Kind, SignatureKind::Bad) << status.Reason;
}

TEST_F(SignatureCheckTest, ClearSignedTextLosesItsArmour) {
  WriteFile(HomeFile("note.txt"), "Hello Bob,\n-- \nAlice\n");
  home_->Run(std::string(kQuietGpg) + "--clearsign -u " + alice_ + " -o note.asc note.txt");
  // Text around the armoured block shows that verification finds the block inside a longer text.
  const std::string text = "Some text before\n" + ReadFile(HomeFile("note.asc")) + "A footer\n";
  ClearSignedVerification verified = VerifyClearSigned(text, Options());
  EXPECT_EQ(WorstSignature(verified.Signatures).Kind, SignatureKind::GoodTrusted);
  // SignedText has its dash-escaped "-- " line restored and no trailing line end.
  EXPECT_EQ(verified.SignedText, "Hello Bob,\n-- \nAlice");

  std::string changed = text;
  changed.replace(changed.find("Hello"), 5, "Howdy");
  verified = VerifyClearSigned(changed, Options());
  EXPECT_EQ(WorstSignature(verified.Signatures).Kind, SignatureKind::Bad);

  // Cutting the text before the END line leaves a signature that cannot be checked, which is
  // reported as NotCheckable, not Bad.
  verified = VerifyClearSigned(text.substr(0, text.find("-----END")), Options());
  EXPECT_EQ(WorstSignature(verified.Signatures).Kind, SignatureKind::NotCheckable);
}

TEST_F(SignatureCheckTest, DecryptsWithTheUsersKeyOrNamesTheRecipients) {
  // Signed by Alice and encrypted to her: the entity and a good signature.
  home_->Run(std::string(kQuietGpg) + "--armor --sign --encrypt -u " + alice_ + " -r " + alice_ +
             " -o to-alice.asc entity");
  // Decryption also checks the signature inside, so Alice's trusted key gives GoodTrusted
  // alongside the decrypted content.
  Decryption opened = Decrypt(HomeFile("to-alice.asc"), CryptoProtocol::OpenPgp, home_->Home(), Options());
  ASSERT_EQ(opened.Outcome, DecryptionOutcome::Decrypted) << opened.Reason;
  EXPECT_EQ(ReadFile(opened.Content.Path()), kEntity);
  EXPECT_EQ(WorstSignature(opened.Signatures).Kind, SignatureKind::GoodTrusted);

  // Encrypted to Carol, whose key the user does not have.
  others_->Run(std::string(kQuietGpg) + "--armor --trust-model always --encrypt -r " + carol_ +
               " -o to-carol.asc '" + HomeFile("entity") + "'");
  const Decryption closed =
      Decrypt(*others_ / "to-carol.asc", CryptoProtocol::OpenPgp, home_->Home(), Options());
  EXPECT_EQ(closed.Outcome, DecryptionOutcome::NoKey) << closed.Reason;
  ASSERT_EQ(closed.Recipients.size(), 1u);
  // The id of Carol's encryption subkey, which gpg lists for her.
  EXPECT_NE(others_->Output("gpg --batch --with-colons --list-keys " + carol_).find(closed.Recipients[0]),
            std::string::npos);
  // A failed decryption leaves no content, either no file at all or an empty one.
  EXPECT_TRUE(closed.Content.Path().empty() || closed.Content.Size() == 0);

  const std::string smime = "openssl cms -encrypt -binary -outform DER -aes256 -in entity ";
  // Encrypted to Dave's certificate, whose private key gpgsm generated in home_, so the user can
  // decrypt it.
  home_->Run(smime + "-out to-dave.p7m dave.pem");
  opened = Decrypt(HomeFile("to-dave.p7m"), CryptoProtocol::Cms, home_->Home(), Options());
  ASSERT_EQ(opened.Outcome, DecryptionOutcome::Decrypted) << opened.Reason;
  EXPECT_EQ(ReadFile(opened.Content.Path()), kEntity);

  home_->Run(smime + "-out to-erin.p7m erin.pem");
  const Decryption notForUs = Decrypt(HomeFile("to-erin.p7m"), CryptoProtocol::Cms, home_->Home(), Options());
  EXPECT_EQ(notForUs.Outcome, DecryptionOutcome::NoKey) << notForUs.Reason;
  // Erin's certificate, by its issuer and serial number.
  const std::string erinSerial = home_->Output("openssl x509 -noout -serial -in erin.pem");
  ASSERT_EQ(notForUs.Recipients.size(), 1u);
  EXPECT_EQ("serial=" + notForUs.Recipients[0].substr(notForUs.Recipients[0].rfind(' ') + 1) + "\n", erinSerial);
  // The issuer is named in O then CN order, before the serial.
  EXPECT_TRUE(notForUs.Recipients[0].starts_with("issuer O=Vellox Tests,CN=Test Authority, serial "))
      << notForUs.Recipients[0];
  // Cut anywhere, the data gives the recipient whole or not at all.
  const std::string envelope = ReadFile(HomeFile("to-erin.p7m"));
  // Tries every third prefix length from zero. A cut envelope yields either no recipients or
  // exactly the full list, never a partial or wrong one.
  for (size_t size = 0; size < envelope.size(); size += 3) {
    const std::vector<std::string> found = CmsRecipients(envelope.substr(0, size));
    EXPECT_TRUE(found.empty() || found == notForUs.Recipients) << size;
  }

  // Garbage, and signed data (which gpgsm would unwrap) are not decrypted.
  WriteFile(HomeFile("garbage.p7m"), std::string(1000, 'x'));
  // Signed but not encrypted CMS data must fail to decrypt, just as garbage does, instead of being
  // unwrapped.
  home_->Run("openssl cms -sign -binary -nodetach -outform DER -signer erin.pem -inkey erin.key "
             "-in entity -out signed.p7m");
  for (const std::string name : {"garbage.p7m", "signed.p7m"}) {
    const Decryption failed = Decrypt(HomeFile(name), CryptoProtocol::Cms, home_->Home(), Options());
    EXPECT_EQ(failed.Outcome, DecryptionOutcome::Failed) << name;
    EXPECT_FALSE(failed.Reason.empty());
  }
  // CmsContentOf tells signed data and enveloped data apart by reading the bytes alone.
  EXPECT_EQ(CmsContentOf(ReadFile(HomeFile("signed.p7m"))), CmsContent::SignedData);
  EXPECT_EQ(CmsContentOf(ReadFile(HomeFile("to-erin.p7m"))), CmsContent::EnvelopedData);
}

// Each check has a context of its own: checks on several threads at once
// (a batch run) all come out as they would one by one.
TEST_F(SignatureCheckTest, ChecksRunOnSeveralThreadsAtOnce) {
  const std::string signature =
      Sign(*home_, std::string(kQuietGpg) + "--armor --detach-sign -u " + alice_, "threads.asc");
  // All four start as NotCheckable, so a thread that never writes its result makes the check below
  // fail.
  std::vector<SignatureKind> kinds(4, SignatureKind::NotCheckable);
  {
    std::vector<std::jthread> threads;
    for (SignatureKind& kind : kinds)
      threads.emplace_back([&] {
        kind = WorstSignature(VerifyDetached(HomeFile("entity"), signature, CryptoProtocol::OpenPgp, Options()))
                   .Kind;
      });
  }
  for (const SignatureKind kind : kinds) EXPECT_EQ(kind, SignatureKind::GoodTrusted);
}

TEST_F(SignatureCheckTest, ACheckPastItsTimeLimitIsCancelled) {
  const std::string signature =
      Sign(*home_, std::string(kQuietGpg) + "--armor --detach-sign -u " + alice_, "limit.asc");
  CryptoOptions options = Options();
  // A zero time limit cancels the check. It is reported as NotCheckable, with "cancelled" in the
  // reason.
  options.VerifyLimit = std::chrono::milliseconds(0);
  const SignatureStatus status =
      WorstSignature(VerifyDetached(HomeFile("entity"), signature, CryptoProtocol::OpenPgp, options));
  EXPECT_EQ(status.Kind, SignatureKind::NotCheckable);
  EXPECT_NE(status.Reason.find("cancelled"), std::string::npos) << status.Reason;

  options = Options();
  // A 10-byte input limit is smaller than the entity, so the check is refused, not run.
  options.MaxInputBytes = 10;
  EXPECT_EQ(WorstSignature(VerifyDetached(HomeFile("entity"), signature, CryptoProtocol::OpenPgp, options)).Kind,
            SignatureKind::NotCheckable);
}

// The reader keeps what a multipart/signed signs, whatever line ends the
// file has and however deep the multipart is.
TEST_F(SignatureCheckTest, SignedBytesKeptByTheReaderVerify) {
  // The signed part is itself a multipart, with a preamble and an epilogue
  // that belong to the signed bytes.
  const std::string inner =
      "Content-Type: multipart/alternative; boundary=\"inner\"\r\n"
      "\r\n"
      "preamble\r\n"
      "--inner\r\n" + kEntity + "\r\n"
      "--inner\r\n"
      "Content-Type: text/html\r\n"
      "\r\n"
      "<p>Hello</p>\r\n"
      "--inner--\r\n"
      "epilogue\r\n";
  // The signature covers these exact CR LF bytes, preamble and epilogue included.
  WriteFile(HomeFile("inner"), inner);
  home_->Run(std::string(kQuietGpg) + "--armor --detach-sign -u " + alice_ + " -o inner.asc inner");
  // The signed part lies between "--outer" CR LF and the CR LF before the next boundary, which is
  // exactly inner.
  const std::string signedPart =
      "Content-Type: multipart/signed; protocol=\"application/pgp-signature\";\r\n"
      " micalg=pgp-sha256; boundary=\"outer\"\r\n"
      "\r\n"
      "--outer\r\n" + inner + "\r\n"
      "--outer\r\n"
      "Content-Type: application/pgp-signature; name=\"signature.asc\"\r\n"
      "\r\n" + ReadFile(HomeFile("inner.asc")) + "\r\n"
      "--outer--\r\n";
  const std::string header = "From: Alice <alice@example.org>\r\nMIME-Version: 1.0\r\n";
  const std::string asMessage = header + signedPart;
  const std::string nested = header +
                             "Content-Type: multipart/mixed; boundary=\"mixed\"\r\n\r\n"
                             "--mixed\r\n" + signedPart + "\r\n"
                             "--mixed\r\n"
                             "Content-Type: text/plain\r\n\r\nafter\r\n"
                             "--mixed--\r\n";
  // Turns each CR LF into LF by erasing the CR. The reader must rebuild the CR LF bytes that were
  // signed.
  auto withLf = [](std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  };
  struct Case {
    std::string name, message;
    SignatureKind expected;
  } cases[] = {
      {"the message", asMessage, SignatureKind::GoodTrusted},
      {"the message stored with LF", withLf(asMessage), SignatureKind::GoodTrusted},
      {"a part", nested, SignatureKind::GoodTrusted},
      {"a part stored with LF", withLf(nested), SignatureKind::GoodTrusted},
      {"a changed epilogue", [&] {
         std::string changed = nested;
         changed.replace(changed.find("epilogue"), 8, "Epilogue");
         return changed;
       }(), SignatureKind::Bad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringSource source(c.message);
    const Message message = ReadMessage(source, {home_->Home()});
    // Finds the multipart/signed part, either the message itself or any part below it. If there
    // are several, the last one visited wins.
    const MessagePart* multipartSigned = nullptr;
    if (message.Mime.Type.Is("multipart/signed")) multipartSigned = &message;
    ForEachPart(message.Children, [&](const MessagePart& part, size_t, size_t) {
      if (part.Mime.Type.Is("multipart/signed")) multipartSigned = &part;
    });
    ASSERT_NE(multipartSigned, nullptr);
    ASSERT_EQ(multipartSigned->Children.size(), 2u);
    if (c.expected != SignatureKind::Bad) {
      // The kept signed bytes must equal inner exactly, even when the message was stored with LF.
      EXPECT_EQ(ReadFile(multipartSigned->SignedContent.Path()), inner);
    }
    // Verifies the kept signed bytes against the data file of the signature part, the second
    // child.
    const SignatureStatus status = WorstSignature(VerifyDetached(
        multipartSigned->SignedContent.Path(), multipartSigned->Children[1]->Data.Path(),
        CryptoProtocol::OpenPgp, Options()));
    EXPECT_EQ(status.Kind, c.expected) << status.Reason;
  }
}

}  // namespace
}  // namespace vellox
