// The windows beside the message: the source window, the find bar, the
// settings and about windows, and the start of the updater, each used as a
// person uses it.

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "message_builder.h"
#include "shared/registry_store.h"
#include "shared/version_info.h"
#include "shared/work_root.h"
#include "ui/about_dialog.h"
#include "ui/attachment_pane.h"
#include "ui/find_bar.h"
#include "ui/main_window.h"
#include "ui/opener_placement.h"
#include "ui/settings_dialog.h"
#include "ui/source_window.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::DialogAnswers;
using testing::Shoot;
using testing::gEnvironment;
using testing::ShowAndOpen;
using testing::WriteBytes;
using testing::ReadBytes;
using testing::WaitForDocument;

// Builds on the shared test state but points the program path into the test environment. The
// restart check in the language test compares the launcher's program against this value, and tests
// that need another folder overwrite it afterwards.
ViewerState NewState() {
  ViewerState state = testing::NewState();
  state.ProgramPath = gEnvironment->Path("bin/vellox").toStdString();
  return state;
}

// True only for exactly 17 characters that are all digits. For example, "12345678901234567"
// passes, while a value that was never written (empty) or one with any separator fails. Because
// every stamp has the same fixed width, comparing two stamps as strings orders them like numbers.
bool IsStamp(const std::string& text) {
  return text.size() == 17 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// Each private slot is a separate QTest case. A slot ending in _data supplies the rows for the
// slot of the same name without that suffix, and QFETCH reads one row's columns.
class SecondaryWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void sourceTextDecoding_data();
  void sourceTextDecoding();
  void sourceWindowShowsTheFileAsOnDisk();
  void sourceWindowFindsAndClosesByKeys();
  void findBarCountsMatches();
  void settingsListTheLanguageFiles();
  void settingsShowTheLanguagesByName_data();
  void settingsShowTheLanguagesByName();
  void settingsSaveAndRestartOnALanguageChange_data();
  void settingsSaveAndRestartOnALanguageChange();
  void aboutLinksAndTimeStamps();
  void windowBesideItsOpener_data();
  void windowBesideItsOpener();
  void openerGeometryReachesTheNewProcess();
  void updaterStartsBesideTheViewer();
};

// Each row gives the raw bytes, the charset the message declares (empty when none), and the text
// expected back. The "utf-8 mark" row declares koi8-r but expects the mark's encoding to win. The
// "latin-1 label" row still expects the euro sign, so that label is not read as the strict table.
void SecondaryWindowsTest::sourceTextDecoding_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("charset");  // the one the message's text declares
  QTest::addColumn<QString>("text");
  QTest::newRow("utf-8") << QByteArray("Caf\xC3\xA9\r\n") << "" << QString("Café\r\n");
  QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF" "Caf\xC3\xA9") << "koi8-r"
                              << QString("Café");
  // The length of 10 is passed explicitly because the literal holds NUL bytes; without it,
  // QByteArray would stop at the first NUL.
  QTest::newRow("utf-16le mark") << QByteArray("\xFF\xFE" "C\0a\0f\0\xE9\0", 10) << ""
                                 << QString("Café");
  QTest::newRow("utf-16be mark") << QByteArray("\xFE\xFF\0C\0a\0f\0\xE9", 10) << ""
                                 << QString("Café");
  QTest::newRow("windows-1252") << QByteArray("Caf\xE9 \x80 \x93q\x94") << ""
                                << QString("Café € “q”");
  QTest::newRow("latin-1 label") << QByteArray("Caf\xE9 \x80") << "iso-8859-1"
                                 << QString("Café €");
  QTest::newRow("koi8-r") << QByteArray("Subject: \xF0\xD2\xC9\xD7\xC5\xD4\r\n")
                          << "koi8-r" << QString("Subject: Привет\r\n");
  // A UTF-8 line stays UTF-8 beside the 8-bit ones.
  QTest::newRow("utf-8 line beside") << QByteArray("\xD0\x94\xD0\xB0\n\xE4\xC1\n")
                                     << "koi8-r" << QString("Да\nДа\n");
  QTest::newRow("shift_jis") << QByteArray("\x93\xFA\x96\x7B\x8C\xEA\r\n") << "shift_jis"
                             << QString("日本語\r\n");
}

// Calls the free function directly, with no window. An empty charset column becomes an empty
// std::string, which means nothing is declared.
void SecondaryWindowsTest::sourceTextDecoding() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, charset);
  QFETCH(QString, text);
  QCOMPARE(sourceText(bytes, charset.toStdString()), text);
}

void SecondaryWindowsTest::sourceWindowShowsTheFileAsOnDisk() {
  // An 8-bit message as older mail programs wrote them.
  const QByteArray raw =
      "From: a@example.org\r\nSubject: Caf\xE9\r\nMIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=windows-1252\r\n"
      "Content-Transfer-Encoding: 8bit\r\n\r\nD\xE9j\xE0 vu\tand a tab\r\n";
  const QString file = gEnvironment->Path("cafe.eml");
  WriteBytes(file, raw);
  InterfaceStrings strings;
  ViewerState state = NewState();
  MainWindow window(state, strings);
  QVERIFY(ShowAndOpen(window, file));

  // Two calls open two separate windows rather than reusing one, as the count of 2 below proves.
  window.showSource();
  window.showSource();
  const std::vector<SourceWindow*> sources = window.sourceWindows();
  QCOMPARE(sources.size(), size_t(2));
  SourceWindow* source = sources.front();
  QVERIFY(QTest::qWaitForWindowExposed(source));
  QCOMPARE(source->windowTitle(), "Source - " + file);
  // A source window opens at the main window's size.
  QCOMPARE(source->size(), window.size());
  QPlainTextEdit* text = source->text();
  QVERIFY(text->isReadOnly());
  QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
  QVERIFY(text->toPlainText().contains("Subject: Café\n"));
  QVERIFY(text->toPlainText().contains("Déjà vu\tand a tab"));
  Shoot(source, "source-window");

  // A closed source window is gone; the others go with the main window.
  source->close();
  // Closing is handled through the event loop, so the list only shrinks once the closed window is
  // gone.
  QTRY_COMPARE(window.sourceWindows().size(), size_t(1));
  // A QPointer turns null when its object is deleted, so the check below proves that closing the
  // main window deletes the remaining source window instead of just hiding it.
  QPointer<SourceWindow> second = window.sourceWindows().front();
  window.close();
  QTRY_VERIFY(second.isNull());
}

void SecondaryWindowsTest::sourceWindowFindsAndClosesByKeys() {
  // Russian in KOI8-R, as the body declares it: the source reads it so too.
  const QByteArray raw =
      "From: a@example.org\r\nSubject: \xF0\xD2\xC9\xD7\xC5\xD4\r\nMIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=koi8-r\r\n"
      "Content-Transfer-Encoding: 8bit\r\n\r\n\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2!\r\n"
      "line two\r\nline three\r\n";
  const QString file = gEnvironment->Path("koi8.eml");
  WriteBytes(file, raw);
  InterfaceStrings strings;
  ViewerState state = NewState();
  MainWindow window(state, strings);
  QVERIFY(ShowAndOpen(window, file));
  // The main view must decode KOI8-R as well, so the source window's text is checked against a
  // body that shows the same words.
  QVERIFY2(testing::PageText(window.view()->page()).contains("Привет, мир!"),
           "the body itself reads KOI8-R");

  // Runs twice, once for each key sequence that closes the window. Each pass opens a fresh source
  // window and takes the last one in the list as the newest.
  for (const QKeySequence& closing : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
    window.showSource();
    QPointer<SourceWindow> source = window.sourceWindows().back();
    QVERIFY(QTest::qWaitForWindowExposed(source));
    source->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(source));
    QVERIFY2(source->text()->toPlainText().contains("Subject: Привет\nMIME"),
             qPrintable(source->text()->toPlainText().left(80)));
    QVERIFY(source->text()->toPlainText().contains("Привет, мир!\nline two"));

    // Ctrl+F: the bar, counting and stepping through the matches.
    FindBar* bar = source->finder();
    QVERIFY(!bar->isVisible());
    QTest::keyClick(source->text(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(bar->searchBox()->hasFocus());
    QTest::keyClicks(bar->searchBox(), "line");
    // "line" matches twice ("line two" and "line three"). The first match is selected and shown as
    // 1/2.
    QTRY_COMPARE(bar->count()->text(), QString("1/2"));
    QCOMPARE(source->text()->textCursor().selectedText(), QString("line"));
    const int first = source->text()->textCursor().selectionStart();
    QTest::keyClick(bar->searchBox(), Qt::Key_Return);
    QTRY_COMPARE(bar->count()->text(), QString("2/2"));
    QVERIFY(source->text()->textCursor().selectionStart() > first);
    // Return on the last match wraps back to the first.
    QTest::keyClick(bar->searchBox(), Qt::Key_Return);  // round to the first
    QTRY_COMPARE(bar->count()->text(), QString("1/2"));
    // Typing appends, so the search becomes "linex", which matches nothing. The label then shows
    // the built-in French no-result text.
    QTest::keyClicks(bar->searchBox(), "x");
    QTRY_COMPARE(bar->count()->text(), QString("Aucun résultat"));
    Shoot(source, "source-find");

    // Esc closes the bar, and only the bar; then the window's own keys.
    QTest::keyClick(bar->searchBox(), Qt::Key_Escape);
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(source->isVisible());
    QTest::keySequence(source->text(), closing);
    QTRY_VERIFY(source.isNull());
  }
  QVERIFY(window.isVisible());
}

void SecondaryWindowsTest::findBarCountsMatches() {
  const QString file = gEnvironment->Path("fruit.eml");
  WriteBytes(file, "From: a@example.org\r\nSubject: fruit\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: text/html; charset=utf-8\r\n\r\n"
                   "<p>apple Apple APPLE</p><p>pineapple pear</p>\r\n");
  InterfaceStrings strings;
  ViewerState state = NewState();
  MainWindow window(state, strings);
  // The spy is connected before openFile so the documentLoaded signal cannot fire before anyone
  // listens.
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The window is made active before the message opens so the Ctrl+F key click below reaches an
  // active window.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  window.openFile(file.toStdString());
  QVERIFY(WaitForDocument(loaded));

  FindBar* bar = window.finder();
  QVERIFY(!bar->isVisible());
  QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
  QTRY_VERIFY(bar->isVisible());
  QTRY_VERIFY(bar->searchBox()->hasFocus());

  QTest::keyClicks(bar->searchBox(), "apple");
  // Ignoring case, "apple" matches apple, Apple, APPLE and the one inside pineapple, which makes
  // 4.
  QTRY_COMPARE(bar->count()->text(), QString("1/4"));
  QTest::keyClick(bar->searchBox(), Qt::Key_Return);
  QTRY_COMPARE(bar->count()->text(), QString("2/4"));
  // Shift+Return steps backwards, from match 2 back to match 1.
  QTest::keyClick(bar->searchBox(), Qt::Key_Return, Qt::ShiftModifier);
  QTRY_COMPARE(bar->count()->text(), QString("1/4"));
  // With match case on, only "apple" and "pineapple" remain, giving 2. Only the total after the
  // slash is checked, because the current index may move.
  QTest::mouseClick(bar->matchCase(), Qt::LeftButton);
  QTRY_COMPARE(bar->count()->text().section('/', 1), QString("2"));
  Shoot(&window, "find-bar");

  // The clicks append, so the search becomes "applezzz", which finds nothing.
  QTest::keyClicks(bar->searchBox(), "zzz");
  QTRY_COMPARE(bar->count()->text(), QString("Aucun résultat"));
  QTest::keyClick(bar->searchBox(), Qt::Key_Escape);
  QVERIFY(!bar->isVisible());
}

void SecondaryWindowsTest::settingsListTheLanguageFiles() {
  const QString home = gEnvironment->Path("languages");
  for (const char* name : {"Lang/eng.lng", "Lang/fra.lng", "Lang/Deutsch.lng", "deutsch.lng",
                           "extra/more/deep.lng", "a/b/c/too-deep.lng", "Lang/notes.txt"})
    WriteBytes(home + '/' + name, "[Main]\n");
  QCOMPARE(languageNames(home.toStdString()),
           QStringList({"", "deep", "Deutsch", "deutsch", "eng", "fra"}));
}

// A null content means the row reads the shipped file at that path as it is; otherwise the content
// is written under titles/. The section name is matched in any case, as the "view" row shows.
// Without a name, the three-letter base name "deu" maps to a language name, while a base name that
// is no code is shown as it stands.
void SecondaryWindowsTest::settingsShowTheLanguagesByName_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("title");
  QTest::newRow("shipped English") << VELLOX_DATA "/Lang/eng.lng" << QByteArray() << "English";
  QTest::newRow("shipped French") << VELLOX_DATA "/Lang/fra.lng" << QByteArray() << "Français";
  QTest::newRow("its own name") << "x.lng" << QByteArray("[View]\n00001=Deutsch\n") << "Deutsch";
  QTest::newRow("windows-1252 name") << "y.lng" << QByteArray("[view]\n00001=Fran\xE7" "ais\n")
                                     << "Français";
  QTest::newRow("no name, a code") << "deu.lng" << QByteArray("[Main]\n") << "German";
  QTest::newRow("no name, no code") << "Klingon.lng" << QByteArray("[Main]\n") << "Klingon";
}

void SecondaryWindowsTest::settingsShowTheLanguagesByName() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QString, title);
  QString path = file;
  // QByteArray() is null, whereas an empty literal would not be, so isNull() is what separates the
  // shipped files from the written ones.
  if (!content.isNull()) {
    path = gEnvironment->Path("titles/" + file);
    WriteBytes(path, content);
  }
  QCOMPARE(languageTitle(path.toStdString()), title);
}

// The "language" column is the setting before the change, and "chosen" is the value picked in the
// dialog. ENG to eng is the same language apart from case, so no restart is expected. An empty
// chosen value means the desktop's language.
void SecondaryWindowsTest::settingsSaveAndRestartOnALanguageChange_data() {
  QTest::addColumn<QString>("language");  // the setting before
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<bool>("restart");
  QTest::newRow("another language") << "eng" << "fra" << true;
  QTest::newRow("same in other case") << "ENG" << "eng" << false;
  QTest::newRow("back to the desktop's") << "fra" << "" << true;
}

void SecondaryWindowsTest::settingsSaveAndRestartOnALanguageChange() {
  QFETCH(QString, language);
  QFETCH(QString, chosen);
  QFETCH(bool, restart);
  const QString home = gEnvironment->Path("settings-home");
  WriteBytes(home + "/Lang/eng.lng", "[View]\n00001=English\n");
  WriteBytes(home + "/Lang/fra.lng", "[View]\n00001=Fran\xC3\xA7" "ais\n");
  const QString message = gEnvironment->Path("some message.eml");
  WriteBytes(message, "Subject: s\r\n\r\nbody\r\n");

  InterfaceStrings strings;
  ViewerState state = NewState();
  // Each row gets its own settings file, named after the data tag, so no row reads another row's
  // saved values.
  state.SettingsFile =
      gEnvironment->Path(QString("settings-%1.ini").arg(QTest::currentDataTag())).toStdString();
  state.Language = language.toStdString();
  MainWindow window(state, strings);
  window.setLanguageHome(home.toStdString());
  QStringList started;
  // The launcher is replaced so that a restart is only recorded, as the program followed by its
  // arguments, and returning true reports it as started.
  window.setLauncher([&started](const QString& program, const QStringList& arguments) {
    started << program << arguments;
    return true;
  });
  QVERIFY(ShowAndOpen(window, message));

  DialogAnswers answers({[&](QWidget* dialog) {
    auto* settings = qobject_cast<SettingsDialog*>(dialog);
    QVERIFY(settings != nullptr);
    QComboBox* list = settings->languageList();
    // The current entry matches the old setting ignoring case, which covers the ENG row.
    QCOMPARE(list->currentData().toString().toLower(), language.toLower());
    // A person reads the languages' names; the setting keeps the files'.
    QStringList titles;
    for (int i = 0; i < list->count(); ++i) titles << list->itemText(i);
    // The first entry is the desktop-language item, in the default French strings. It is followed
    // by the titles read from each file, while each item's data keeps the file's base name.
    QCOMPARE(titles, QStringList({"Langue du bureau", "English", "Français"}));
    QVERIFY(settings->linksDisabled()->isChecked());
    QVERIFY(!settings->workFolder()->isEnabled());
    QCOMPARE(settings->workFolder()->text(), QString::fromStdString(state.WorkRoot));
    Shoot(settings, "settings");
    // findData looks the chosen value up in the items' data. An empty chosen value therefore
    // selects the desktop-language item.
    list->setCurrentIndex(list->findData(chosen));
    // Each click flips its box. The saved file then shows links no longer disabled (0) and remote
    // content on (1).
    QTest::mouseClick(settings->linksDisabled(), Qt::LeftButton);
    QTest::mouseClick(settings->remoteContent(), Qt::LeftButton);
    QTest::mouseClick(settings->findChild<QPushButton*>("ok"), Qt::LeftButton);
  }});
  window.showSettings();
  QCOMPARE(answers.Unused(), size_t(0));

  const QString saved = QString::fromUtf8(ReadBytes(QString::fromStdString(state.SettingsFile)));
  // For the desktop row the saved line is "Lang=" followed directly by the line end.
  QVERIFY2(saved.contains("Lang=" + chosen + "\n"), qPrintable(saved));
  QVERIFY(saved.contains("DesactiverHyperliens=0"));
  QVERIFY(saved.contains("ContenuDistant=1"));
  QCOMPARE(state.Language, chosen.toStdString());
  QVERIFY(!state.LinksDisabled);
  // On a restart the program is relaunched with the open message's path and this window closes.
  // Otherwise nothing is launched and the window stays visible.
  if (restart)
    QCOMPARE(started, QStringList({QString::fromStdString(state.ProgramPath), message}));
  else
    QVERIFY(started.isEmpty());
  QCOMPARE(window.isVisible(), !restart);
}

void SecondaryWindowsTest::aboutLinksAndTimeStamps() {
  InterfaceStrings strings;
  AboutDialog about(strings, {QUrl("https://site.example/"), "me@site.example",
                              QUrl("https://site.example/give")});
  QSignalSpy opened(&about, &AboutDialog::openRequested);
  // Both values are emptied first so the stamps read later can only come from this run.
  WriteRegistryString(kApplicationTitle, "Merci", "");
  WriteRegistryString(kApplicationTitle, "A propos", "");
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  QCOMPARE(about.windowTitle(), QString("À propos de Vellox"));
  QCOMPARE(about.size(), QSize(434, 298));
  QVERIFY(!about.version()->text().isEmpty());
  QCOMPARE(about.version()->text().toStdString(), GetVersionInfoValue("FileVersion"));
  QCOMPARE(about.site()->text(), QString("site.example"));
  QCOMPARE(about.donationCaption()->text(), QString("Faire un don"));
  Shoot(&about, "about");

  // The site and address links open their URLs but do not write the thanks stamp; only the
  // donation link does, as the check after them shows.
  QTest::mouseClick(about.site(), Qt::LeftButton);
  QTest::mouseClick(about.email(), Qt::LeftButton);
  QVERIFY(ReadRegistryString(kApplicationTitle, "Merci").empty());
  // The caption lies over the picture; both count as the donation link.
  QTest::mouseClick(about.donationCaption(), Qt::LeftButton);
  const std::string thanked = ReadRegistryString(kApplicationTitle, "Merci");
  QVERIFY(IsStamp(thanked));
  // This click lands on the picture beneath the caption, at a point inside it, so the picture also
  // counts as the donation link.
  QTest::mouseClick(about.donation(), Qt::LeftButton, {}, QPoint(98, 40));
  // Four requests are expected in order: the site, the mailto URL built from the address, and the
  // donation URL twice.
  QCOMPARE(opened.count(), 4);
  QCOMPARE(opened.at(0).at(0).toUrl(), QUrl("https://site.example/"));
  QCOMPARE(opened.at(1).at(0).toUrl(), QUrl("mailto:me@site.example"));
  QCOMPARE(opened.at(2).at(0).toUrl(), QUrl("https://site.example/give"));
  QCOMPARE(opened.at(3).at(0).toUrl(), QUrl("https://site.example/give"));

  QVERIFY(ReadRegistryString(kApplicationTitle, "A propos").empty());
  // Closing writes the second stamp. Since both stamps are 17-digit strings, the comparison shows
  // it is not earlier than the thanks stamp.
  QTest::mouseClick(about.closeButton(), Qt::LeftButton);
  QVERIFY(!about.isVisible());
  const std::string closed = ReadRegistryString(kApplicationTitle, "A propos");
  QVERIFY(IsStamp(closed));
  QVERIFY(closed >= thanked);
}

// The area runs from y 30 to 1024 and is 1280 wide. In the first row, opener (100,130) moves 32
// down and 32 right to (132,162). At the right edge, 480+800 already reaches 1280, so x goes back
// to 448 while y still goes down. At the bottom right, 424+600 reaches 1024, so both coordinates
// go back, to (448,392).
void SecondaryWindowsTest::windowBesideItsOpener_data() {
  QTest::addColumn<QRect>("opener");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("placed");
  const QRect area(0, 30, 1280, 994);  // a screen less a top panel
  QTest::newRow("room below and right") << QRect(100, 130, 800, 600) << QSize(800, 600)
                                        << QRect(132, 162, 800, 600);
  QTest::newRow("at the right edge") << QRect(480, 130, 800, 600) << QSize(800, 600)
                                     << QRect(448, 162, 800, 600);
  QTest::newRow("at the bottom right") << QRect(480, 424, 800, 600) << QSize(800, 600)
                                       << QRect(448, 392, 800, 600);
  // A first window fills the area: the new one is a step smaller, so that
  // the step shows.
  QTest::newRow("filling the area") << area << area.size() << QRect(32, 62, 1248, 962);
}

void SecondaryWindowsTest::windowBesideItsOpener() {
  QFETCH(QRect, opener);
  QFETCH(QSize, size);
  QFETCH(QRect, placed);
  QCOMPARE(besideOpener(opener, size, QRect(0, 30, 1280, 994)), placed);
}

void SecondaryWindowsTest::openerGeometryReachesTheNewProcess() {
  // A stand-in viewer that notes the geometry it was given.
  const QString folder = gEnvironment->Path("stand-in");
  // The script writes its first argument and the geometry variable to a temporary file, then
  // renames it. The poll below therefore never reads a half-written file.
  WriteBytes(folder + "/vellox", "#!/bin/sh\necho \"$1 $VELLOX_OPENER_GEOMETRY\" > \"$(dirname \"$0\")/seen.tmp\"\n"
                                 "mv \"$(dirname \"$0\")/seen.tmp\" \"$(dirname \"$0\")/seen\"\n");
  // Only the owner may read, write and run the script, which must be executable to be started.
  QFile::setPermissions(folder + "/vellox", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString message = gEnvironment->Path("outer.eml");
  // The embedded message/rfc822 part is the message's only entry in the attachment list.
  WriteBytes(message, QByteArray::fromStdString(testing::MultipartMessage(
                          "From: a@example.org\r\nSubject: outer\r\n", "multipart/mixed",
                          {{"Content-Type: text/plain; charset=utf-8\r\n", "See below.\r\n"},
                           {"Content-Type: message/rfc822\r\n",
                            "From: b@example.org\r\nSubject: inner\r\n\r\nInside.\r\n"}})));
  InterfaceStrings strings;
  ViewerState state = NewState();
  state.ProgramPath = (folder + "/vellox").toStdString();
  MainWindow window(state, strings);
  window.setGeometry(120, 140, 700, 500);
  QVERIFY(ShowAndOpen(window, message));
  QListWidget* list = window.attachments()->list();
  QCOMPARE(list->count(), 1);
  const QRect entry = list->visualItemRect(list->item(0));
  // A click followed by a double-click opens the embedded message. That starts the program path
  // with the entry's path as its argument and the window's geometry in the environment.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry.center());
  const QRect here = window.geometry();
  QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(folder + "/seen").trimmed(),
                            (window.attachments()->path(0) + ' ' +
                             geometryText(here)).toUtf8(),
                            10000);

  // The new run takes it out of its environment, and places its window by it.
  qputenv(kOpenerGeometryVariable, geometryText(here).toUtf8());
  const std::optional<QRect> opener = takeOpenerGeometry();
  QVERIFY(!qEnvironmentVariableIsSet(kOpenerGeometryVariable));
  QCOMPARE(opener, std::optional<QRect>(here));
  MainWindow second(state, strings);
  second.resize(here.size());
  second.placeBeside(*opener);
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second));
  QCOMPARE(second.geometry().topLeft(), here.topLeft() + QPoint(kOpenerStep, kOpenerStep));
  // A non-numeric field makes the parse fail as a whole, returning nullopt rather than a partial
  // rectangle.
  QCOMPARE(geometryFromText("1,2,x,4"), std::nullopt);
}

void SecondaryWindowsTest::updaterStartsBesideTheViewer() {
  InterfaceStrings strings;
  ViewerState state = NewState();
  // A portable folder (one the user can write) without the updater.
  QDir().mkpath(gEnvironment->Path("no-updater"));
  state.ProgramPath = gEnvironment->Path("no-updater/vellox").toStdString();
  MainWindow window(state, strings);
  window.show();
  QString said;
  DialogAnswers answers({[&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box != nullptr);
    said = box->text();
    box->button(QMessageBox::Ok)->click();
  }});
  window.startUpdater();
  QCOMPARE(answers.Unused(), size_t(0));
  QCOMPARE(said, QString("Module de mise à jour non trouvé."));

  // A stand-in updater that notes its arguments.
  const QString folder = gEnvironment->Path("with-updater");
  WriteBytes(folder + "/update", "#!/bin/sh\necho \"$#:$*\" > \"$(dirname \"$0\")/arguments.tmp\"\n"
                                 "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments\"\n");
  QFile::setPermissions(folder + "/update", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  state.ProgramPath = (folder + "/vellox").toStdString();
  window.startUpdater();
  // With no message open, the updater gets exactly one argument: this process's id.
  QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(folder + "/arguments"),
                            QByteArray("1:" + QByteArray::number(getpid()) + "\n"), 10000);

  // With a message open, the updater gets its full path, to reopen it after
  // the restart.
  QFile::remove(folder + "/arguments");
  state.FileName = (folder + "/shown message.eml").toStdString();
  window.startUpdater();
  // With a message open there are two arguments. The path's space does not split it, so the count
  // stays 2.
  QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(folder + "/arguments"),
                            "2:" + QByteArray::number(getpid()) + " " + (folder + "/shown message.eml").toUtf8() + "\n",
                            10000);

  // A system-wide copy has no updater: the package manager updates it.
  state.ProgramPath = "/usr/bin/vellox";
  // A program path under /usr/bin gets a message pointing to the package manager instead of a
  // launch.
  DialogAnswers systemAnswers({[&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box != nullptr);
    said = box->text();
    box->button(QMessageBox::Ok)->click();
  }});
  window.startUpdater();
  QCOMPARE(systemAnswers.Unused(), size_t(0));
  QVERIFY2(said.contains("gestionnaire de paquets"), qPrintable(said));
}

}  // namespace vellox

#include "secondary_windows_test.moc"

VELLOX_UI_TEST_MAIN(vellox::SecondaryWindowsTest)
