// Signed and encrypted messages in the window: the message shows at once,
// each signed frame says "Checking" until its check, made off the GUI
// thread, writes its status into the page. Keys are made at run time in a
// temporary GnuPG home that stands for the user's.

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "present/interface_strings.h"
#include "support/gnupg_home.h"
#include "ui/signature_checks.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::gEnvironment;
using testing::GnupgHome;
using testing::kQuietGpg;
using testing::Inspect;
using testing::NewState;
using testing::PageText;
using testing::ReadFile;
using testing::ShowAndOpen;
using testing::WriteBytes;
using testing::WriteFile;

// The exact bytes that get detach-signed. The message embeds them unchanged, so an untampered
// signed part matches its signature byte for byte.
const std::string kEntity =
    "Content-Type: text/plain; charset=utf-8\r\n\r\nThe words Alice signed.\r\n";

}  // namespace

// Opens generated signed and encrypted messages in a MainWindow and reads the results back from
// its page. The keys come from two GnuPG homes made once for the whole run.
class SignedMessageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void eachFrameGetsItsStatusWhenItsCheckEnds_data();
  void eachFrameGetsItsStatusWhenItsCheckEnds();
  void encryptedForOthersSaysWhoseKeysItNeeds();

 private:
  // A multipart/signed message from `from` over kEntity, signed by `signer`
  // of `where`; its signed text changed afterwards when `tamper`.
  std::string signedMessage(const GnupgHome& where, const std::string& signer,
                            const std::string& from, bool tamper) {
    // The gpg command names to-sign and to-sign.asc by relative path, so it depends on Run working
    // inside this same home.
    WriteFile(where / "to-sign", kEntity);
    where.Run(std::string(kQuietGpg) + "--armor --detach-sign -u " + signer + " -o to-sign.asc to-sign");
    std::string entity = kEntity;
    // The signature already covers the original text. Swapping five letters for five after signing
    // makes the shown text differ from what was signed.
    if (tamper) entity.replace(entity.find("Alice"), 5, "Mally");
    // The first part under boundary "sig" is the signed entity and the second is the armored
    // detached signature read back from the home.
    return "From: " + from + "\r\nSubject: signed\r\nMIME-Version: 1.0\r\n" +
           "Content-Type: multipart/signed; protocol=\"application/pgp-signature\";\r\n"
           " micalg=pgp-sha256; boundary=\"sig\"\r\n\r\n--sig\r\n" + entity +
           "\r\n--sig\r\nContent-Type: application/pgp-signature\r\n\r\n" +
           ReadFile(where / "to-sign.asc") + "\r\n--sig--\r\n";
  }

  // Writes the message under the test environment's path and reports whether ShowAndOpen managed
  // to show and open it.
  bool open(MainWindow& window, const std::string& name, const std::string& message) {
    const QString file = gEnvironment->Path(QString::fromStdString(name));
    WriteBytes(file, QByteArray::fromStdString(message));
    return ShowAndOpen(window, file);
  }

  InterfaceStrings strings_;
  // home_ stands for the user's keyring, which holds only Alice's key. others_ holds Carol's key,
  // so the window cannot know her key.
  std::unique_ptr<GnupgHome> home_;
  std::unique_ptr<GnupgHome> others_;
  std::string alice_, carol_;
};

void SignedMessageTest::initTestCase() {
  home_ = std::make_unique<GnupgHome>();
  others_ = std::make_unique<GnupgHome>();
  // The window checks with the user's keys: this home is the user's here.
  setenv("GNUPGHOME", home_->Home().c_str(), 1);
  alice_ = home_->MakeOpenPgpKey("Alice <alice@example.org>");
  // Carol's key is made in others_, so a signature by her reaches the window as one from an
  // unknown key.
  carol_ = others_->MakeOpenPgpKey("Carol <carol@example.org>");
}

void SignedMessageTest::cleanupTestCase() {
  // Each home stops the agent it started (gpgconf --kill all).
  others_.reset();
  home_.reset();
}

// The expected status is stored as an int and cast back to UiText in the test. The "good, sent by
// another" row keeps Alice as signer but changes the From header, so only the sender warning
// differs from "good".
void SignedMessageTest::eachFrameGetsItsStatusWhenItsCheckEnds_data() {
  QTest::addColumn<bool>("byCarol");
  QTest::addColumn<QString>("from");
  QTest::addColumn<bool>("tamper");
  QTest::addColumn<QString>("frameClass");
  QTest::addColumn<int>("statusText");
  QTest::addColumn<bool>("senderWarning");
  const int good = static_cast<int>(UiText::SignatureGoodTrusted);
  QTest::newRow("good") << false << "Alice <alice@example.org>" << false << "vx-signed vx-good" << good
                        << false;
  QTest::newRow("good, sent by another") << false << "Mallory <mallory@example.org>" << false
                                         << "vx-signed vx-good" << good << true;
  QTest::newRow("tampered") << false << "Alice <alice@example.org>" << true << "vx-signed vx-bad"
                            << static_cast<int>(UiText::SignatureBad) << false;
  // byCarol picks both the home and the key id that sign. The From header matches Carol, so no
  // sender warning is expected.
  QTest::newRow("unknown key") << true << "Carol <carol@example.org>" << false
                               << "vx-signed vx-unknown"
                               << static_cast<int>(UiText::SignatureUnknownKey) << false;
}

void SignedMessageTest::eachFrameGetsItsStatusWhenItsCheckEnds() {
  QFETCH(bool, byCarol);
  QFETCH(QString, from);
  QFETCH(bool, tamper);
  QFETCH(QString, frameClass);
  QFETCH(int, statusText);
  QFETCH(bool, senderWarning);
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QSignalSpy finished(window.signatureChecks(), &SignatureChecks::finished);
  const std::string message = signedMessage(byCarol ? *others_ : *home_, byCarol ? carol_ : alice_,
                                            from.toStdString(), tamper);
  QVERIFY(open(window, "signed.eml", message));
  QWebEnginePage* page = window.view()->page();
  // The signed text is on screen whatever the check finds.
  QVERIFY(PageText(page).contains(tamper ? "The words Mally signed." : "The words Alice signed."));
  QVERIFY(PageText(page).contains(QString::fromStdString(strings_[UiText::EndOfSigned])));
  if (finished.isEmpty()) QVERIFY(finished.wait(20000));
  // QTRY_COMPARE polls, because the page may take the new class after finished has been emitted.
  QTRY_COMPARE(Inspect(page, "document.getElementById('vx-frame-1').className").toString(), frameClass);
  const QString band = Inspect(page, "document.getElementById('vx-frame-1').firstElementChild.innerText")
                           .toString();
  // The unknown key's text names the key: compare up to its "%s".
  const QString expected = QString::fromStdString(strings_[static_cast<UiText>(statusText)]).section("%s", 0, 0);
  QVERIFY2(band.contains(expected), qPrintable(band));
  const QString warning =
      QString::fromStdString(strings_[UiText::SenderIsNotSigner]).section("%s", 0, 0);
  QCOMPARE(band.contains(warning), senderWarning);
  // Alice's signatures name her address in the band, even in the row where the From header is
  // Mallory's.
  if (!byCarol) QVERIFY2(band.contains("alice@example.org"), qPrintable(band));
  QVERIFY(!band.contains(QString::fromStdString(strings_[UiText::CheckingSignature])));
}

void SignedMessageTest::encryptedForOthersSaysWhoseKeysItNeeds() {
  // Encrypts to_sign for Carol alone, from her home. The trust model "always" lets gpg encrypt to
  // her key without any trust settings.
  others_->Run(std::string(kQuietGpg) + "--armor --trust-model always --encrypt -r " + carol_ +
               " -o secret.asc '" + (*home_ / "to-sign") + "'");
  const std::string message =
      "From: Carol <carol@example.org>\r\nSubject: secret\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/encrypted; protocol=\"application/pgp-encrypted\"; boundary=\"e\"\r\n"
      "\r\n--e\r\nContent-Type: application/pgp-encrypted\r\n\r\nVersion: 1\r\n"
      "\r\n--e\r\nContent-Type: application/octet-stream\r\n\r\n" +
      ReadFile(*others_ / "secret.asc") + "\r\n--e--\r\n";
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(open(window, "secret.eml", message));
  const QString text = PageText(window.view()->page());
  QVERIFY2(text.contains(QString::fromStdString(strings_[UiText::EncryptedMessage])), qPrintable(text));
  // section("%s", 1) keeps everything after the first "%s". trimmed() drops the spaces next to the
  // placeholder.
  const QString none = QString::fromStdString(strings_[UiText::EncryptedForOthers]).section("%s", 1);
  QVERIFY2(text.contains(none.trimmed()), qPrintable(text));
  // gpg names the subkey that encrypts: the end of its fingerprint.
  const std::string listing = others_->Output("gpg --batch --with-colons --list-keys " + carol_);
  // In colon output, the fpr record that follows the first "sub" record holds the subkey's
  // fingerprint.
  const size_t sub = listing.find("\nsub:");
  QVERIFY(sub != std::string::npos);
  const size_t fpr = listing.find("\nfpr:", sub);
  // "\nfpr:" is five characters. Skipping the run of empty fields after it lands on the first
  // non-empty field, the fingerprint, which ends at the next colon.
  const size_t start = listing.find_first_not_of(':', fpr + 5);
  const std::string fingerprint = listing.substr(start, listing.find(':', start) - start);
  // Longer than 16 characters, so the substr below takes exactly the last sixteen, the form in
  // which the page should name the key.
  QVERIFY(fingerprint.size() > 16);
  const std::string keyId = fingerprint.substr(fingerprint.size() - 16);
  QVERIFY2(text.contains(QString::fromStdString(keyId)), qPrintable(text));
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::SignedMessageTest)
#include "signed_message_test.moc"
