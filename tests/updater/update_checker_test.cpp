// The update check against a local server: only a control file signed with
// the configured key offers anything.

#include <QTest>

#include "test_registry.h"
#include "update_site.h"

namespace vellox {
namespace {

using testing::RunCheck;
using testing::UpdateSite;

class UpdateCheckerTest : public QObject {
  Q_OBJECT

 private slots:
  void signedControlFileOffersTheUpdate() {
    UpdateSite site;
    const UpdateEntry entry = site.Publish("Viewer", "vellox", "new viewer");
    site.PublishControl(UpdateSite::ControlText("1.10.0.0", "vellox", {entry}));

    const CheckResult result = RunCheck({site.ControlUrl(), site.PublicKeyText(), true, "vellox", "1.2.0.0"});
    QCOMPARE(int(result.status), int(CheckStatus::Checked));
    QVERIFY(result.update.offered);
    QCOMPARE(QString::fromStdString(result.update.shownVersion), QStringLiteral("1.10.0.0"));
    QCOMPARE(result.update.entries.size(), size_t{1});
    QCOMPARE(QString::fromStdString(result.update.entries[0].sha256), QString::fromStdString(entry.sha256));
    // Exactly two requests, control file first and signature second. The published file at
    // /files/vellox is never fetched during a check.
    QCOMPARE(site.Server().Requests(), (QList<QByteArray>{"/control.ini", "/control.ini.sig"}));
    // The first request, the one for the control file, carries the user agent "Check".
    QCOMPARE(site.Server().UserAgents().value(0), QByteArray("Check"));
  }

  // Each row picks the damage that the switch applies. It also gives the expected status and how
  // many requests reach the server. That count is 0 when the key or address is refused before any
  // fetch, 1 when fetching the control file fails so the signature is never asked for, and 2
  // otherwise.
  void nothingIsOfferedWithoutAValidSignature_data() {
    QTest::addColumn<int>("damage");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("requests");
    QTest::newRow("signed by another key") << 0 << int(CheckStatus::BadSignature) << 2;
    QTest::newRow("control file changed after signing") << 1 << int(CheckStatus::BadSignature) << 2;
    QTest::newRow("no signature published") << 2 << int(CheckStatus::BadSignature) << 2;
    QTest::newRow("no public key configured") << 3 << int(CheckStatus::NoPublicKey) << 0;
    QTest::newRow("public key damaged") << 4 << int(CheckStatus::NoPublicKey) << 0;
    QTest::newRow("http without AllowHttp") << 5 << int(CheckStatus::InsecureAddress) << 0;
    QTest::newRow("control file missing (404)") << 6 << int(CheckStatus::FetchFailed) << 1;
    QTest::newRow("control file cut short") << 7 << int(CheckStatus::FetchFailed) << 1;
  }
  void nothingIsOfferedWithoutAValidSignature() {
    QFETCH(int, damage);
    QFETCH(int, status);
    QFETCH(int, requests);
    UpdateSite site;
    const std::string text = UpdateSite::ControlText("9.0.0.0", "vellox", {site.Publish("V", "vellox", "x")});
    site.PublishControl(text);
    CheckRequest request{site.ControlUrl(), site.PublicKeyText(), true, "vellox", "1.0.0.0"};
    switch (damage) {
      case 0: {
        // A fresh key pair signs the very same text, so only the key differs.
        const KeyPair other = MakeKeyPair();
        site.Server().Serve("/control.ini.sig", QByteArray::fromStdString(SignDetached(text, other.secretKey)));
        break;
      }
      // Bytes added after signing leave the old signature in place.
      case 1: site.Server().Serve("/control.ini", QByteArray::fromStdString(text + "\n[file1]\n")); break;
      // A missing signature counts as BadSignature, not FetchFailed.
      case 2: site.Server().Serve("/control.ini.sig", {404, QByteArray()}); break;
      case 3: request.publicKey.clear(); break;
      // Drops the last character of the base64 key text.
      case 4: request.publicKey.pop_back(); break;
      case 5: request.allowHttp = false; break;
      case 6: site.Server().Serve("/control.ini", {404, "not found"}); break;
      // cutAfter 10 sends only 10 bytes, while Content-Length announces the whole text.
      case 7: site.Server().Serve("/control.ini", {200, QByteArray::fromStdString(text), 10}); break;
    }
    const CheckResult result = RunCheck(request);
    QCOMPARE(int(result.status), status);
    QVERIFY(!result.update.offered);
    QVERIFY(result.update.entries.empty());
    QCOMPARE(site.Server().Requests().size(), requests);
  }

  void noControlFileMeansNoCheck() {
    // An empty control URL and an empty key give NoControlFile and leave shownVersion empty.
    const CheckResult result = RunCheck({"", "", false, "", "0.0.0.0"});
    QCOMPARE(int(result.status), int(CheckStatus::NoControlFile));
    QVERIFY(!result.update.offered);
    QCOMPARE(QString::fromStdString(result.update.shownVersion), QString());
  }
};

VELLOX_REGISTER_TEST(UpdateCheckerTest);

}  // namespace
}  // namespace vellox

#include "update_checker_test.moc"
