// Reading the control file, the rules for its entries, backup names and the
// signature routines: no network, no window.

#include <QTest>

#include "test_registry.h"
#include "support/test_support.h"
#include "updater/control_file.h"
#include "shared/install_kind.h"
#include "updater/old_backups.h"
#include "updater/update_entry.h"
#include "updater/update_signature.h"

namespace vellox {
namespace {

// The update lines must end in their own newline, since the files section follows directly; by
// default it declares no entries.
std::string Control(const std::string& update, const std::string& files = "[files]\ncount=0\n") {
  return "[update]\n" + update + files;
}

class ControlFileTest : public QObject {
  Q_OBJECT

 private slots:
  void comparesVersionsAndPrograms_data() {
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* name, const char* installed, const std::string& control, bool offered,
                        const char* shown) {
      QTest::newRow(name) << installed << QString::fromStdString(control) << offered << shown;
    };
    row("parts compare as numbers", "1.2.0.0", Control("newversion=1.10.0.0\nlocalversion=vellox\n"), true,
        "1.10.0.0");
    // The rows expect the shown version to be the greater of installed and published, even when
    // nothing is offered.
    row("older publication shows the installed version", "2.0.0.0",
        Control("newversion=1.9.9.9\nlocalversion=vellox\n"), false, "2.0.0.0");
    row("same version", "1.4.0.12", Control("newversion=1.4.0.12\nlocalversion=vellox\n"), false, "1.4.0.12");
    row("program name in other letter case", "1.0.0.0", Control("NewVersion=1.0.0.1\nLOCALVERSION=VELLOX\n"),
        true, "1.0.0.1");
    row("another program's publication", "1.0.0.0", Control("newversion=9.0.0.0\nlocalversion=other\n"), false,
        "9.0.0.0");
    row("unreadable installed version counts as 0", "", Control("newversion=0.0.0.1\nlocalversion=vellox\n"),
        true, "0.0.0.1");
    row("no update section", "", "[files]\ncount=1\n", false, "0.0.0.0");
    row("no update section, installed version shown", "1.0.0.0", "[files]\ncount=1\n", false, "1.0.0.0");
    row("empty text", "1.0.0.0", "", false, "0.0.0.0");
  }
  void comparesVersionsAndPrograms() {
    QFETCH(QString, installed);
    QFETCH(QString, control);
    QFETCH(bool, offered);
    QFETCH(QString, shown);
    const PublishedUpdate update = ReadControlFile(control.toStdString(), "vellox", installed.toStdString());
    QCOMPARE(update.offered, offered);
    QCOMPARE(QString::fromStdString(update.shownVersion), shown);
  }

  // The count claims a billion entries but the file has four sections, so four entries are read;
  // [FILE1] comes first despite sitting after [file2], matched regardless of case.
  void readsTheEntriesInOrderBoundedByTheFile() {
    const std::string text = Control("newversion=2.0\nlocalversion=vellox\n",
                                     "[files]\ncount=1000000000\n"
                                     "[file2]\ndescr=B\nurl=https://h/b\n"
                                     "[FILE1]\nDescr = A \nURL=https://h/a b\nrep=Lang\nsha256=ab\nsize= 12 \n");
    const PublishedUpdate update = ReadControlFile(text, "vellox", "1.0");
    QVERIFY(update.offered);
    QCOMPARE(update.entries.size(), size_t{4});  // as many as the file has sections
    // Values are trimmed at both ends ("Descr = A " gives "A", "size= 12 " gives 12), while the
    // space inside the url is kept.
    QCOMPARE(QString::fromStdString(update.entries[0].description), QStringLiteral("A"));
    QCOMPARE(QString::fromStdString(update.entries[0].url), QStringLiteral("https://h/a b"));
    QCOMPARE(QString::fromStdString(update.entries[0].subFolder), QStringLiteral("Lang"));
    QCOMPARE(QString::fromStdString(update.entries[0].sha256), QStringLiteral("ab"));
    QCOMPARE(update.entries[0].size, 12LL);
    QCOMPARE(QString::fromStdString(update.entries[1].description), QStringLiteral("B"));
    QCOMPARE(update.entries[1].size, -1LL);  // none given
    // Entries three and four name sections the file lacks, so they come back empty rather than
    // being dropped.
    QVERIFY(update.entries[2].url.empty() && update.entries[3].url.empty());

    // Zero entries still leave the update offered.
    const PublishedUpdate none = ReadControlFile(Control("newversion=2.0\nlocalversion=vellox\n"), "vellox", "1.0");
    QVERIFY(none.offered);
    QVERIFY(none.entries.empty());
  }

  // Rules: backslashes become slashes, "." and doubled separators are dropped; anything that
  // climbs out, is absolute or names a drive is refused.
  void subFoldersNeverLeaveTheProgramFolder_data() {
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("folder");  // "-" for refused
    QTest::newRow("empty") << "" << "";
    QTest::newRow("Lang") << "Lang" << "Lang";
    QTest::newRow("backslashes") << "Lang\\fr" << "Lang/fr";
    QTest::newRow("dots and doubled separators") << "./a//b/" << "a/b";
    QTest::newRow("parent") << "../x" << "-";
    QTest::newRow("parent further down") << "a/../../x" << "-";
    // "a/.." is refused even though it ends back at the program folder itself.
    QTest::newRow("ends in parent") << "a/.." << "-";
    QTest::newRow("absolute") << "/etc" << "-";
    QTest::newRow("absolute with backslash") << "\\etc" << "-";
    QTest::newRow("drive") << "C:\\x" << "-";
  }
  void subFoldersNeverLeaveTheProgramFolder() {
    QFETCH(QString, rep);
    QFETCH(QString, folder);
    const std::optional<std::string> safe = SafeSubFolder(rep.toStdString());
    QCOMPARE(safe ? QString::fromStdString(*safe) : QStringLiteral("-"), folder);
  }

  // The reason column holds a fragment of the French refusal message, matched as a substring.
  void entriesAreJudgedBeforeAnyDownload_data() {
    // Sixty-four hexadecimal characters: a digest of the accepted form.
    const std::string digest(64, 'a');
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("sha256");
    QTest::addColumn<bool>("allowHttp");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("reason");  // a word of the reason, "" when accepted
    const auto row = [](const char* name, const char* url, const char* rep, const std::string& sha, bool http,
                        const char* reason, const char* size = "10") {
      QTest::newRow(name) << url << rep << QString::fromStdString(sha) << http << size << reason;
    };
    row("https", "https://h/a b.txt", "", digest, false, "");
    row("http refused", "http://h/a", "", digest, false, "https");
    row("http allowed", "http://h/a", "Lang", digest, true, "");
    // Only https, or http when allowed, passes; other schemes are refused even with http allowed.
    row("other scheme", "file:///etc/passwd", "", digest, true, "https");
    row("no file name", "https://h/dir/", "", digest, false, "nom de fichier");
    row("parent as file name", "https://h/..", "", digest, false, "nom de fichier");
    row("folder leaves", "https://h/a", "../x", digest, false, "sort du dossier");
    row("no digest", "https://h/a", "", "", false, "sha256");
    row("short digest", "https://h/a", "", std::string(63, 'a'), false, "sha256");
    row("not hexadecimal", "https://h/a", "", std::string(64, 'g'), false, "sha256");
    // A zero size is accepted; only a missing, negative, unit-bearing or overflowing size is
    // refused.
    row("empty file", "https://h/a", "", digest, false, "", "0");
    row("no size", "https://h/a", "", digest, false, "taille", "");
    row("negative size", "https://h/a", "", digest, false, "taille", "-5");
    row("size with a unit", "https://h/a", "", digest, false, "taille", "10k");
    // Twenty digits exceed the largest signed 64-bit value, about 9.22 × 10^18.
    row("size beyond any file", "https://h/a", "", digest, false, "taille", "99999999999999999999");
  }
  void entriesAreJudgedBeforeAnyDownload() {
    QFETCH(QString, url);
    QFETCH(QString, rep);
    QFETCH(QString, sha256);
    QFETCH(bool, allowHttp);
    QFETCH(QString, size);
    QFETCH(QString, reason);
    // The entry's fields go in the order description, url, sub-folder, digest, size; the size goes
    // through ParseFileSize first.
    const std::optional<std::string> refusal = RefusalReason(
        {"d", url.toStdString(), rep.toStdString(), sha256.toStdString(), ParseFileSize(size.toStdString())},
        allowHttp);
    if (reason.isEmpty())
      QVERIFY2(!refusal, refusal ? refusal->c_str() : "");
    else
      QVERIFY(refusal && QString::fromStdString(*refusal).contains(reason));
  }

  // The local name is the url's last segment after either separator; the request url
  // percent-encodes spaces but leaves the existing %41 escape alone.
  void namesOnDiskAndOnTheWire() {
    QCOMPARE(QString::fromStdString(LocalFileName("https://h/dir/read me.txt")), QStringLiteral("read me.txt"));
    QCOMPARE(QString::fromStdString(LocalFileName("https://h/dir\\x.exe")), QStringLiteral("x.exe"));
    QCOMPARE(QString::fromStdString(RequestUrl("https://h/a b/c d.txt?x=%41")),
             QStringLiteral("https://h/a%20b/c%20d.txt?x=%41"));
  }

  // A backup name is a non-empty file name followed by exactly fifteen digits; one digit fewer is
  // refused.
  void backupNamesEndInTheFifteenDigitStamp() {
    QVERIFY(IsBackupName("vellox250102030405678"));
    QVERIFY(IsBackupName("libx.so.1250102030405678"));
    QVERIFY(!IsBackupName("250102030405678"));  // the stamp alone is no backup of anything
    QVERIFY(!IsBackupName("vellox25010203040567"));
    QVERIFY(!IsBackupName("vellox.ini"));
    QVERIFY(!IsBackupName("update.configuration"));  // a long extension is not a stamp
  }

  // Only the fresh temporary folder counts as portable; the system folders and a folder that does
  // not exist count as system-wide.
  void onlyAPortableFolderUpdatesItself() {
    testing::TempDir portable;
    QVERIFY(!IsSystemWideInstall(portable.Path()));
    QVERIFY(IsSystemWideInstall("/usr/bin/"));
    QVERIFY(IsSystemWideInstall("/usr/local/bin"));
    QVERIFY(IsSystemWideInstall(portable / "missing/"));
  }

  // Signatures hold only for the exact bytes and the matching public key; trailing line breaks
  // after the signature are tolerated, empty or truncated signatures are not.
  void signaturesHoldOnlyForTheSignedBytesAndKey() {
    const KeyPair keys = MakeKeyPair();
    const KeyPair other = MakeKeyPair();
    const std::string text = "[update]\nnewversion=2.0\n";
    const std::string signature = SignDetached(text, keys.secretKey);
    QVERIFY(VerifyDetached(text, signature + "\r\n", keys.publicKey));
    QVERIFY(!VerifyDetached(text + " ", signature, keys.publicKey));
    QVERIFY(!VerifyDetached(text, signature, other.publicKey));
    QVERIFY(!VerifyDetached(text, "", keys.publicKey));
    QVERIFY(!VerifyDetached(text, signature.substr(4), keys.publicKey));

    const std::string key = ToBase64(keys.publicKey.data(), keys.publicKey.size());
    // Surrounding whitespace is ignored, but a key decoding to the wrong length, longer or
    // shorter, is refused.
    QVERIFY(DecodePublicKey(" " + key + "\n") == keys.publicKey);
    QVERIFY(!DecodePublicKey(key + "AAAA"));
    QVERIFY(!DecodePublicKey(key.substr(0, 20)));
    QVERIFY(!DecodePublicKey(""));
  }

  void digestsMatchTheStandardVectors() {
    QCOMPARE(QString::fromStdString(Sha256Hex("")),
             QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    Sha256 pieces;
    // Feeding the input in two pieces checks that Add accumulates across calls rather than
    // starting over.
    pieces.Add("a");
    pieces.Add("bc");
    QCOMPARE(QString::fromStdString(pieces.HexDigest()),
             QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  }
};

VELLOX_REGISTER_TEST(ControlFileTest);

}  // namespace
}  // namespace vellox

#include "control_file_test.moc"
