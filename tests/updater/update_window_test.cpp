// The updater's window as a person uses it, against a local server.

#include <signal.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "shared/work_root.h"
#include "support/elf_fixture.h"
#include "test_registry.h"
#include "update_site.h"
#include "updater/update_texts.h"
#include "updater/update_window.h"

namespace vellox {
namespace {

using testing::ElfWithNote;
using testing::ReadFile;
using testing::RunningProgram;
using testing::TempDir;
using testing::UpdateSite;
using testing::WaitForSignal;
using testing::WriteFile;

// Members initialise in declaration order, so `root` exists before `folder` copies its path; the
// viewer, `update.ini` and `started.log` all sit directly in that folder.
struct PortableFolder {
  TempDir root;
  std::string folder = root.Path();

  // Writes `update.ini` fresh each time: the control file URL comes from the local site and
  // `AllowHttp=1` is always set; with `withKey` false, `PublicKey=` is left empty, which the tests
  // below expect the window to report as no public key.
  void Settings(const UpdateSite& site, bool withKey) const {
    WriteFile(folder + "update.ini", "[MiseAJour]\nlocalversion=vellox\nControlFile=" + site.ControlUrl() +
                                         "\nPublicKey=" + (withKey ? site.PublicKeyText() : "") +
                                         "\nAllowHttp=1\n");
  }
  std::string Viewer() const { return folder + "vellox"; }
  // One entry per line of `started.log`; if the file does not exist yet, the stream fails at once
  // and the list is empty. Tests compare its size before and after a click and take the last line
  // as the newest start.
  std::vector<std::string> StartedPids() const {
    std::vector<std::string> pids;
    std::ifstream log(folder + "started.log");
    for (std::string line; std::getline(log, line);) pids.push_back(line);
    return pids;
  }
};

// The processes running the program file at `path`.
std::set<pid_t> ProcessesRunning(const std::string& path) {
  // Scans `/proc`. An error while listing stops the loop and returns what was found so far.
  std::set<pid_t> pids;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator("/proc", error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // Only numeric entries are processes; others such as `self` are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;  // ended meanwhile, or someone else's
    // Both errors land in `gone` and are ignored, so a process that is unreadable or has just
    // ended is simply not counted.
    const std::filesystem::path exe = std::filesystem::read_symlink(entry->path() / "exe", gone);
    if (!gone && std::filesystem::equivalent(exe, path, gone)) pids.insert(std::stoi(name));
  }
  return pids;
}

// Gives a placeholder naming the missing label instead of null, so a failed `QCOMPARE` shows which
// label was absent.
QString Text(const QWidget& window, const char* name) {
  const auto* label = window.findChild<QLabel*>(QLatin1String(name));
  return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Returns null when there is no such button; callers use the result directly.
QPushButton* Button(const QWidget& window, const char* name) {
  return window.findChild<QPushButton*>(QLatin1String(name));
}

// Answers the next message box with OK and keeps its text.
class MessageBoxWatcher : public QObject {
 public:
  // A message box runs its own event loop and would block the test. This timer fires inside that
  // loop every 50 ms, keeps the text of the box and accepts it. The text stays empty if no box
  // ever appeared.
  MessageBoxWatcher() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text_ = box->text();
        box->accept();
      }
    });
    timer_.start(50);
  }
  const QString& Text() const { return text_; }

 private:
  QTimer timer_;
  QString text_;
};

class UpdateWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void installsTheNewViewerAndStartsItOnClose() {
    UpdateSite site;
    PortableFolder app;
    std::filesystem::copy_file(VELLOX_TEST_PROGRAM_OLD, app.Viewer());
    // The running viewer's pid goes to the window, so the update can ask that process to end
    // before its file is replaced.
    RunningProgram viewer(app.Viewer());
    const std::string newViewer = ReadFile(VELLOX_TEST_PROGRAM_NEW);
    // The control file announces the new version and one file, "Visionneuse", whose content is the
    // new build.
    site.PublishControl(UpdateSite::ControlText(TEST_PROGRAM_NEW_VERSION, "vellox",
                                                {site.Publish("Visionneuse", "vellox", newViewer)}));
    app.Settings(site, true);

    const std::string message = app.folder + "open message.eml";
    WriteFile(message, "Subject: shown\n\nbody\n");
    std::string downloadRoot;
    {
      // The arguments are the updater's path in the portable folder, the viewer's pid and the
      // message the viewer should reopen after the restart.
      UpdateWindow window({app.folder + "update", viewer.Pid(), message});
      window.show();
      QCOMPARE(window.windowTitle(), QStringLiteral("Mise à jour"));
      QCOMPARE(Text(window, "title"), QStringLiteral("Vellox"));
      QCOMPARE(Text(window, "installedVersion"), QStringLiteral(TEST_PROGRAM_OLD_VERSION));
      QVERIFY(!Button(window, "installButton")->isVisible());

      // `checkDone` is emitted once when the check finishes and again when the install finishes.
      WaitForSignal(window, &UpdateWindow::checkDone);
      QCOMPARE(Text(window, "status"), QStringLiteral("Une nouvelle version de Vellox est disponible !"));
      QCOMPARE(Text(window, "publishedVersion"), QStringLiteral(TEST_PROGRAM_NEW_VERSION));
      QVERIFY(Button(window, "installButton")->isVisible());

      QTest::mouseClick(Button(window, "installButton"), Qt::LeftButton);
      WaitForSignal(window, &UpdateWindow::checkDone);
      QCOMPARE(ReadFile(app.Viewer()), newViewer);
      // The viewer had ended before its file was replaced: nothing was moved aside.
      QCOMPARE(testing::FolderEntries(app.folder),
               (std::set<std::string>{"open message.eml", "started.log", "update.ini", "vellox"}));
      QCOMPARE(Text(window, "status"), QStringLiteral("Vellox est à jour"));
      QCOMPARE(Text(window, "installedVersion"), QStringLiteral(TEST_PROGRAM_NEW_VERSION));
      QVERIFY(!Button(window, "installButton")->isVisible());
      QVERIFY(viewer.EndsWithin(5000));  // asked to close

      // The count is taken before the click, so exactly one more entry proves a single restart.
      const size_t started = app.StartedPids().size();
      QTest::mouseClick(Button(window, "closeButton"), Qt::LeftButton);
      QVERIFY(!window.isVisible());
      QTRY_COMPARE_WITH_TIMEOUT(app.StartedPids().size(), started + 1, 5000);
      const pid_t restarted = std::stoi(app.StartedPids().back());
      // Both are read before `kill`, because the `/proc` entry can disappear once the process
      // ends.
      const std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(restarted) + "/exe");
      const std::string commandLine = ReadFile("/proc/" + std::to_string(restarted) + "/cmdline");
      kill(restarted, SIGTERM);
      QVERIFY2(std::filesystem::equivalent(exe, app.Viewer()), exe.c_str());
      // It reopens the message it showed.
      QCOMPARE(commandLine, app.Viewer() + '\0' + message + '\0');
      downloadRoot = UserWorkRoot() + "MAJ Vellox/";
      QVERIFY(std::filesystem::exists(downloadRoot));
    }
    // The download folder lives as long as the window: leaving the block destroys the window and
    // the folder with it.
    QVERIFY(!std::filesystem::exists(downloadRoot));  // removed with the window
  }

  void aTamperedFileIsNamedAndNothingChanges() {
    UpdateSite site;
    PortableFolder app;
    std::filesystem::copy_file(VELLOX_TEST_PROGRAM_OLD, app.Viewer());
    const std::string oldViewer = ReadFile(app.Viewer());
    RunningProgram viewer(app.Viewer());
    std::string published = ReadFile(VELLOX_TEST_PROGRAM_NEW);
    site.PublishControl(UpdateSite::ControlText(TEST_PROGRAM_NEW_VERSION, "vellox",
                                                {site.Publish("Visionneuse", "vellox", published)}));
    // The byte is flipped after `Publish`, so the control file keeps the hash of the original
    // bytes while the server now serves altered ones.
    published[published.size() / 2] ^= 1;  // one byte changed after publishing
    site.Server().Serve("/files/vellox", QByteArray::fromStdString(published));
    app.Settings(site, true);

    UpdateWindow window({app.folder + "update", viewer.Pid(), ""});
    window.show();
    WaitForSignal(window, &UpdateWindow::checkDone);
    // The watcher is created only now, so it answers the error box raised by the install and not
    // one from the check.
    MessageBoxWatcher boxes;
    QTest::mouseClick(Button(window, "installButton"), Qt::LeftButton);
    WaitForSignal(window, &UpdateWindow::checkDone);
    QVERIFY2(boxes.Text().contains(QStringLiteral("\"Visionneuse\"")) && boxes.Text().contains("sha256"),
             qPrintable(boxes.Text()));
    QCOMPARE(ReadFile(app.Viewer()), oldViewer);
    // The hash is checked before the viewer is asked to close, so a bad download leaves it
    // running.
    QVERIFY(viewer.Running());  // never asked to close for nothing
    QVERIFY(Button(window, "installButton")->isVisible());  // still offered

    // The updater did not close the viewer: no restart. The window closes
    // once a restart would have been started, and a restarted viewer would
    // run from its file for a minute.
    const size_t started = app.StartedPids().size();
    QTest::mouseClick(Button(window, "closeButton"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // The only process running from the viewer file is the one started by the test, so no second
    // copy was launched.
    QCOMPARE(ProcessesRunning(app.Viewer()), std::set<pid_t>{viewer.Pid()});
    QCOMPARE(app.StartedPids().size(), started);
  }

  void withoutKeyOrControlFileNothingIsOffered_data() {
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<bool>("withControlFile");
    QTest::addColumn<QString>("said");
    QTest::newRow("no public key") << false << true << "Aucune clé publique";
    QTest::newRow("no control file") << true << false << "Aucun fichier de contrôle n'est configuré";
  }
  void withoutKeyOrControlFileNothingIsOffered() {
    QFETCH(bool, withKey);
    QFETCH(bool, withControlFile);
    QFETCH(QString, said);
    UpdateSite site;
    PortableFolder app;
    // The file declares a version but no product name, which is why the title falls back to "MISE
    // A JOUR".
    WriteFile(app.Viewer(), ElfWithNote({"FileVersion=1.0.0.0"}));  // no product name
    site.PublishControl(UpdateSite::ControlText("9.0.0.0", "vellox", {}));
    app.Settings(site, withKey);
    // This overwrites the settings just written, with no `ControlFile` entry and the key still
    // present.
    if (!withControlFile)
      WriteFile(app.folder + "update.ini", "[MiseAJour]\nlocalversion=vellox\nPublicKey=" + site.PublicKeyText() + "\n");

    // A pid of 0 means there is no running viewer to close.
    UpdateWindow window({app.folder + "update", 0, ""});
    window.show();
    QCOMPARE(Text(window, "title"), QStringLiteral("MISE A JOUR"));
    WaitForSignal(window, &UpdateWindow::checkDone);
    QVERIFY2(Text(window, "status").contains(said), qPrintable(Text(window, "status")));
    QVERIFY(!Button(window, "installButton")->isVisible());
    // In both rows the updater gives up before contacting the server.
    QVERIFY(site.Server().Requests().isEmpty());
  }

  // With the language files beside it, the window speaks the desktop's
  // language, as the viewer does.
  void showsTheDesktopsLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("said");
    QTest::newRow("English") << "en_US.UTF-8" << "Update" << "Close" << "No public key is configured";
    QTest::newRow("French") << "fr_FR.UTF-8" << "Mise à jour" << "Fermer" << "Aucune clé publique";
  }
  void showsTheDesktopsLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, caption);
    QFETCH(QString, close);
    QFETCH(QString, said);
    UpdateSite site;
    PortableFolder app;
    TempDir config;
    // While the test runs, the config home points at an empty folder, so only the locale chooses
    // the language.
    const testing::ScopedEnv configHome("XDG_CONFIG_HOME", config.Path());
    const testing::ScopedEnv allCategories("LC_ALL", locale.toStdString());
    WriteFile(app.Viewer(), ElfWithNote({"FileVersion=1.0.0.0"}));
    // No key is written, so the status line shows the "no public key" text in the chosen language.
    app.Settings(site, false);
    std::filesystem::create_directory(app.folder + "Lang");
    for (const char* name : {"eng.lng", "fra.lng"})
      std::filesystem::copy_file(std::string(VELLOX_DATA "/Lang/") + name, app.folder + "Lang/" + name);

    // The other tests read the built-in texts.
    const std::unique_ptr<void, void (*)(void*)> builtInAfterwards(&app, [](void*) { texts::LoadTexts(""); });
    // The `unique_ptr` above reloads the built-in texts when the test leaves, even if a failed
    // check returns early.
    texts::LoadTextsFor(app.folder + "update");
    UpdateWindow window({app.folder + "update", 0, ""});
    window.show();
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(Button(window, "closeButton")->text(), close);
    WaitForSignal(window, &UpdateWindow::checkDone);
    // Compared with `startsWith` because the status may carry more text after the translated
    // sentence.
    QVERIFY2(Text(window, "status").startsWith(said), qPrintable(Text(window, "status")));
  }
};

// Registers the test class with the project's test registry so it runs with the other tests.
VELLOX_REGISTER_TEST(UpdateWindowTest);

}  // namespace
}  // namespace vellox

#include "update_window_test.moc"
