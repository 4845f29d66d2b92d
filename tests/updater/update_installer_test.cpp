// Installation against a local server: what is put in place, what is refused,
// and the running programs.

#include <sys/stat.h>

#include <QRegularExpression>
#include <QTest>

#include "shared/build_version.h"
#include "support/elf_fixture.h"
#include "test_registry.h"
#include "update_site.h"

namespace vellox {
namespace {

using testing::ElfWithNote;
using testing::FolderEntries;
using testing::ReadFile;
using testing::RunInstall;
using testing::RunningProgram;
using testing::Snapshot;
using testing::TempDir;
using testing::UpdateSite;
using testing::WriteFile;

// An installed copy of the programs: the updater's folder and its settings.
struct Installation {
  // root is declared before folder, so it already exists when folder is built from it. folder ends
  // in '/', so names are joined to it by plain concatenation.
  TempDir root;
  std::string folder = root / "app/";
  Installation() { std::filesystem::create_directory(folder); }

  // The updater's path is folder + "update". Downloads go to root/downloads/, outside the app
  // folder, and viewerPid 0 names no viewer.
  InstallPlan Plan(std::vector<UpdateEntry> entries) const {
    return {std::move(entries), true, folder, folder + "update", "vellox", root / "downloads/", 0};
  }
  // Writes the file first and then sets its mode, 0644 unless given.
  std::string Install(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    WriteFile(folder + name, bytes);
    chmod((folder + name).c_str(), mode);
    return folder + name;
  }
  // Copies a test program binary into the folder. copy_file throws if that name already exists
  // there.
  std::string Program(const std::string& name, const char* testProgram) const {
    std::filesystem::copy_file(testProgram, folder + name);
    return folder + name;
  }
};

// Lists the names made of the file name followed by exactly 15 digits. The name is escaped, so a
// '.' in it matches only itself.
QStringList BackupsIn(const std::string& folder, const QString& name) {
  QStringList backups;
  const QRegularExpression stamp("^" + QRegularExpression::escape(name) + "\\d{15}$");
  for (const std::string& entry : FolderEntries(folder))
    if (stamp.match(QString::fromStdString(entry)).hasMatch()) backups << QString::fromStdString(entry);
  return backups;
}

class UpdateInstallerTest : public QObject {
  Q_OBJECT

 private slots:
  // The fourth entry has an empty description, an unserved URL, 64 zeros as its digest and size 0.
  // The test expects it to be passed over: it is never requested, and only 3 files are reported
  // installed.
  void installsEveryVerifiedFile() {
    UpdateSite site;
    Installation app;
    app.Install("vellox", "old viewer", 0755);
    app.Install("settings.ini", "kept");
    const auto report = RunInstall(app.Plan({
        site.Publish("Viewer", "vellox", "new viewer"),
        site.Publish("Read me", "read me.txt", "blank in the name"),
        site.Publish("English", "eng.lng", "[Main]\n", "Lang"),
        {"", site.Server().Url("/files/skipped").toStdString(), "", std::string(64, '0'), 0},
    }));

    QCOMPARE(report.error, QString());
    QCOMPARE(ReadFile(app.folder + "vellox"), std::string("new viewer"));
    QCOMPARE(ReadFile(app.folder + "read me.txt"), std::string("blank in the name"));
    QCOMPARE(ReadFile(app.folder + "Lang/eng.lng"), std::string("[Main]\n"));
    QCOMPARE(ReadFile(app.folder + "settings.ini"), std::string("kept"));
    struct stat st {};
    QCOMPARE(stat((app.folder + "vellox").c_str(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t{0755});  // the installed file's permissions stay
    // Requests follow the entries' order, and the blank in "read me.txt" goes out as %20.
    QCOMPARE(site.Server().Requests(),
             (QList<QByteArray>{"/files/vellox", "/files/read%20me.txt", "/files/eng.lng"}));
    QCOMPARE(report.installed.size(), 3);
    QVERIFY(report.backups.isEmpty());
    QVERIFY(!report.closeRequested);
    // Nothing is left beside the installed files.
    QCOMPARE(FolderEntries(app.folder),
             (std::set<std::string>{"Lang", "read me.txt", "settings.ini", "vellox"}));
  }

  // With no entries nothing is requested and the installed file keeps its bytes.
  void noFilesMeansNothingDownloaded() {
    UpdateSite site;
    Installation app;
    app.Install("vellox", "old");
    const auto report = RunInstall(app.Plan({}));
    QCOMPARE(report.error, QString());
    QVERIFY(site.Server().Requests().isEmpty());
    QCOMPARE(ReadFile(app.folder + "vellox"), std::string("old"));
  }

  void refusedFilesInstallNothing_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("reason");
    // The reason column is a fragment of the French error text that the report must contain.
    QTest::addColumn<bool>("downloads");  // whether the refusal comes after downloading
    QTest::newRow("tampered file") << 0 << "empreinte sha256" << true;
    QTest::newRow("http without AllowHttp") << 1 << "https" << false;
    QTest::newRow("sub-folder ../x") << 2 << "sort du dossier" << false;
    QTest::newRow("absolute sub-folder") << 3 << "sort du dossier" << false;
    QTest::newRow("no digest") << 4 << "sha256" << false;
    QTest::newRow("sub-folder is a link out") << 5 << "sort du dossier" << true;
  }
  void refusedFilesInstallNothing() {
    QFETCH(int, fault);
    QFETCH(QString, reason);
    QFETCH(bool, downloads);
    UpdateSite site;
    Installation app;
    app.Install("vellox", "old viewer", 0755);
    TempDir outside;
    // Lang inside the app folder is a link to a folder outside it. Fault 5 installs through it,
    // and every row checks that nothing lands outside.
    std::filesystem::create_directory_symlink(outside.Path(), app.folder + "Lang");
    const auto before = Snapshot(app.folder);

    std::vector<UpdateEntry> entries{site.Publish("Viewer", "vellox", "new viewer"),
                                     site.Publish("Bad one", "bad.txt", "published bytes")};
    // The plan starts empty and gets the entries only after the switch, because the switch edits
    // bad through a reference into entries.
    InstallPlan plan = app.Plan({});
    UpdateEntry& bad = entries[1];
    switch (fault) {
      // The served bytes no longer match the published digest, so the refusal only comes after
      // downloading.
      case 0: site.Server().Serve("/files/bad.txt", QByteArray("PUBLISHED BYTES")); break;
      case 1: plan.allowHttp = false; break;
      case 2: bad.subFolder = "../x"; break;
      case 3: bad.subFolder = "/tmp"; break;
      case 4: bad.sha256.clear(); break;
      // The link is only refused after downloading, unlike "../x" and "/tmp", which are refused
      // before.
      case 5: bad.subFolder = "Lang"; break;
    }
    plan.entries = entries;
    const auto report = RunInstall(plan);

    // Plain http is refused from the first entry on.
    const QString refused = fault == 1 ? QStringLiteral("\"Viewer\"") : QStringLiteral("\"Bad one\"");
    QVERIFY2(report.error.contains(refused), qPrintable(report.error));
    QVERIFY2(report.error.contains(reason), qPrintable(report.error));
    // Even the viewer, whose entry comes first and verifies, is left untouched. One refused file
    // installs nothing at all.
    QCOMPARE(Snapshot(app.folder), before);
    QVERIFY(FolderEntries(outside.Path()).empty());
    QVERIFY(report.installed.isEmpty());
    // Whether bad.txt was fetched matches the row's downloads column.
    QCOMPARE(site.Server().WasAsked("/files/bad.txt"), downloads);
    if (fault == 1) QVERIFY(site.Server().Requests().isEmpty());
  }

  void aFailedDownloadStopsEverything_data() {
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing on the server") << false << "le serveur répond \"404 Error\"";
    QTest::newRow("connection closed mid-file")
        << true << "la connexion a été coupée après 150000 octets sur 200000";
  }
  void aFailedDownloadStopsEverything() {
    QFETCH(bool, cutShort);
    QFETCH(QString, reason);
    UpdateSite site;
    Installation app;
    app.Install("a.txt", "old a");
    app.Install("b.txt", "old b");
    const auto before = Snapshot(app.folder);
    // B is 200000 bytes, so a cut after 150000 leaves it short by 50000.
    std::vector<UpdateEntry> entries{site.Publish("A", "a.txt", "new a"),
                                     site.Publish("B", "b.txt", std::string(200000, 'b')),
                                     site.Publish("C", "c.txt", "new c")};
    // cutAfter 150000 closes the connection after 150000 of the 200000 bytes announced.
    if (cutShort)
      site.Server().Serve("/files/b.txt", {200, QByteArray(200000, 'b'), 150000});
    else
      site.Server().Serve("/files/b.txt", {404, "gone"});

    const auto report = RunInstall(app.Plan(entries));
    QCOMPARE(report.error, "Impossible de télécharger le fichier de mise à jour \"B\" : " + reason +
                               ". Rien n'a été installé.");
    // The download stops at B, so C is never requested.
    QCOMPARE(site.Server().Requests(), (QList<QByteArray>{"/files/a.txt", "/files/b.txt"}));
    QCOMPARE(Snapshot(app.folder), before);  // nothing installed, nothing half-written
  }

  // A running program is not overwritten in place. Its file goes aside under a stamped backup
  // name, and the new bytes take its name.
  void runningProgramIsMovedAsideAndPurgedNextTime() {
    UpdateSite site;
    Installation app;
    const std::string viewer = app.Program("vellox", VELLOX_TEST_PROGRAM_OLD);
    const std::string oldBytes = ReadFile(viewer);
    RunningProgram running(viewer);
    const UpdateEntry entry = site.Publish("Viewer", "vellox", "new viewer");

    const auto first = RunInstall(app.Plan({entry}));
    QCOMPARE(first.error, QString());
    QCOMPARE(ReadFile(viewer), std::string("new viewer"));
    const QStringList backups = BackupsIn(app.folder, "vellox");
    QCOMPARE(backups.size(), 1);
    QCOMPARE(first.backups, QStringList{QString::fromStdString(app.folder) + backups[0]});
    QCOMPARE(ReadFile(app.folder + backups[0].toStdString()), oldBytes);
    QVERIFY(running.Running());  // moved aside, not stopped: nobody asked it to close

    QTest::qWait(5);  // the next stamp differs
    // The running copy now runs from the backup, so this second install needs no new backup and
    // removes the earlier one.
    const auto second = RunInstall(app.Plan({entry}));
    QCOMPARE(second.error, QString());
    QVERIFY(BackupsIn(app.folder, "vellox").isEmpty());
    QVERIFY(second.backups.isEmpty());
  }

  void runningUpdaterIsReplacedOnlyByAHigherVersion_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("lower") << "1.1.9.9" << false;
    // The same version as the running program, TEST_PROGRAM_OLD_VERSION, must not replace it
    // either.
    QTest::newRow("same") << TEST_PROGRAM_OLD_VERSION << false;
    QTest::newRow("higher") << "1.10.0.0" << true;
  }
  void runningUpdaterIsReplacedOnlyByAHigherVersion() {
    QFETCH(QString, version);
    QFETCH(bool, replaced);
    UpdateSite site;
    Installation app;
    // Named "update" so that it is the updater that the plan points to.
    const std::string updater = app.Program("update", VELLOX_TEST_PROGRAM_OLD);
    const std::string oldBytes = ReadFile(updater);
    RunningProgram running(updater);
    // A download that carries only the FileVersion note of the row's version.
    const std::string download = ElfWithNote({"FileVersion=" + version.toStdString()});

    const auto report = RunInstall(app.Plan({site.Publish("Updater", "update", download)}));
    QCOMPARE(report.error, QString());
    QCOMPARE(ReadFile(updater) == download, replaced);
    // A replaced updater leaves exactly one backup; one kept in place leaves none. Either way the
    // report holds no error.
    QCOMPARE(BackupsIn(app.folder, "update").size(), replaced ? 1 : 0);
    if (!replaced) QCOMPARE(ReadFile(updater), oldBytes);
  }

  void viewerIsAskedToCloseOnlyWhenItRunsTheProgram() {
    UpdateSite site;
    Installation app;
    RunningProgram viewer(app.Program("vellox", VELLOX_TEST_PROGRAM_OLD));
    RunningProgram stranger(app.Program("other", VELLOX_TEST_PROGRAM_OLD));
    const UpdateEntry entry = site.Publish("Read me", "readme.txt", "text");

    InstallPlan plan = app.Plan({entry});
    // The stranger is the same test program under the name "other". Its pid is not taken for a
    // viewer, and it is still running after 300 ms.
    plan.viewerPid = stranger.Pid();
    QVERIFY(!RunInstall(plan).closeRequested);
    QVERIFY(!stranger.EndsWithin(300));

    plan.viewerPid = viewer.Pid();
    QVERIFY(RunInstall(plan).closeRequested);
    // The test program waits 300 ms after SIGTERM before it ends, so 5 s leaves room.
    QVERIFY(viewer.EndsWithin(5000));
    QVERIFY(stranger.Running());

    // A viewer showing its window runs vellox-window, in the process vellox started.
    RunningProgram window(app.Program("vellox-window", VELLOX_TEST_PROGRAM_OLD));
    // A process running vellox-window counts as the viewer too, while the stranger keeps running.
    plan.viewerPid = window.Pid();
    QVERIFY(RunInstall(plan).closeRequested);
    QVERIFY(window.EndsWithin(5000));
    QVERIFY(stranger.Running());
  }
};

VELLOX_REGISTER_TEST(UpdateInstallerTest);

}  // namespace
}  // namespace vellox

#include "update_installer_test.moc"
