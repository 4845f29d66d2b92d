// A release made with the publisher's tool is what the updater accepts.

#include <QProcess>
#include <QTest>

#include "test_registry.h"
#include "update_site.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::RunCheck;
using testing::RunInstall;
using testing::TempDir;
using testing::WriteFile;

// Exit code and standard output of one run of the publisher's tool.
struct ToolRun {
  int status;
  QString output;
};

// Runs the tool at the build-time path VELLOX_PUBLISH_TOOL and gives up on the whole test program
// through qFatal if it has not finished within 10 s. The status is the exit code only on a normal
// exit, and -1 after a crash, so a crash never passes as 0 or 1. Only standard output is kept.
ToolRun Publish(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral(VELLOX_PUBLISH_TOOL), arguments);
  if (!tool.waitForFinished(10000)) qFatal("vellox-publish did not finish");
  return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
          QString::fromUtf8(tool.readAllStandardOutput())};
}

class PublishToolTest : public QObject {
  Q_OBJECT

 private slots:
  // Covers a whole release with the tool: keygen, control, sign and verify. The updater's own
  // check and install then run against a local server.
  void aReleaseMadeWithTheToolInstalls() {
    TempDir release;
    const QString secret = QString::fromStdString(release / "secret.key");
    const ToolRun keygen = Publish({"keygen", secret});
    QCOMPARE(keygen.status, 0);
    QVERIFY(keygen.output.startsWith("PublicKey="));
    // mid(10) skips the 10 characters of "PublicKey=", and trimmed() drops the line end. What
    // remains is the key text that verify and RunCheck take.
    const std::string publicKey = keygen.output.mid(10).trimmed().toStdString();
    // The refused second keygen leaves the first key in place, so signing below still matches
    // publicKey.
    QCOMPARE(Publish({"keygen", secret}).status, 1);  // an existing key is never overwritten

    const std::string viewer = release.Write("vellox", "viewer 2");
    const std::string language = release.Write("eng.lng", "[Main]\n");
    testing::LocalHttpServer server;
    // The arguments are the new version, the program name, the base URL of the files, and then the
    // files. The "@Lang" suffix puts eng.lng in the Lang sub-folder, both in its URL
    // (/files/Lang/eng.lng) and in the install folder.
    const ToolRun control =
        Publish({"control", "2.0.0.0", "vellox", server.Url("/files"), QString::fromStdString(viewer),
                 QString::fromStdString(language) + "@Lang"});
    QCOMPARE(control.status, 0);
    // The surrounding newlines make this match a whole line, so a line like size=18 does not
    // count.
    QVERIFY2(control.output.contains("\nsize=8\n"), qPrintable(control.output));  // "viewer 2"
    const std::string controlFile = release.Write("control.ini", control.output.toStdString());
    QCOMPARE(Publish({"sign", secret, QString::fromStdString(controlFile)}).status, 0);
    QCOMPARE(Publish({"verify", QString::fromStdString(publicKey), QString::fromStdString(controlFile)}).status, 0);

    // The sha256 command prints the digest and size lines in the same form the control file uses.
    const ToolRun digests = Publish({"sha256", QString::fromStdString(viewer)});
    QVERIFY(digests.output.contains(QString::fromStdString("sha256=" + Sha256Hex("viewer 2") + "\nsize=8\n")));

    server.Serve("/control.ini", QByteArray::fromStdString(ReadFile(controlFile)));
    server.Serve("/control.ini.sig", QByteArray::fromStdString(ReadFile(controlFile + ".sig")));
    server.Serve("/files/vellox", "viewer 2");
    server.Serve("/files/Lang/eng.lng", "[Main]\n");
    const CheckResult check =
        RunCheck({server.Url("/control.ini").toStdString(), publicKey, true, "vellox", "1.0.0.0"});
    QCOMPARE(int(check.status), int(CheckStatus::Checked));
    QVERIFY(check.update.offered);

    TempDir app;
    // A viewerPid of 0 names no running viewer.
    const InstallReport report =
        RunInstall({check.update.entries, true, app.Path(), app / "update", "vellox", app / "dl/", 0});
    QCOMPARE(report.error, QString());
    QCOMPARE(ReadFile(app / "vellox"), std::string("viewer 2"));
    QCOMPARE(ReadFile(app / "Lang/eng.lng"), std::string("[Main]\n"));

    // One byte changed after signing: the tool and the updater both refuse it.
    std::string changed = ReadFile(controlFile);
    changed[changed.find("2.0.0.0")] = '3';
    WriteFile(controlFile, changed);
    QCOMPARE(Publish({"verify", QString::fromStdString(publicKey), QString::fromStdString(controlFile)}).status, 1);
    // Only the control file is replaced; the old signature is still served with it.
    server.Serve("/control.ini", QByteArray::fromStdString(changed));
    QCOMPARE(int(RunCheck({server.Url("/control.ini").toStdString(), publicKey, true, "vellox", "1.0.0.0"}).status),
             int(CheckStatus::BadSignature));
  }
};

// Adds the class to the list that test_main runs.
VELLOX_REGISTER_TEST(PublishToolTest);

}  // namespace
}  // namespace vellox

#include "publish_tool_test.moc"
