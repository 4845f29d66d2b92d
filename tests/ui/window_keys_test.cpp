// The window's keys as a desktop user expects them, pressed with the focus in
// the message; the tool bar's tooltips name them; Alt+Right and Alt+Left (and
// two buttons) step through the messages of the folder.

#include <QFileDialog>
#include <QPrintDialog>
#include <QToolButton>

#include "ui/header_block.h"
#include "ui/main_window.h"
#include "message_builder.h"
#include "ui/attachment_pane.h"
#include "ui/source_window.h"
#include "ui/tool_button.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::gEnvironment;
using testing::NewState;
using testing::ShowAndOpen;
using testing::ShownText;
using testing::WaitForDocument;
using testing::WriteBytes;

// A single-part message whose subject and body both carry the given text, so the shown subject
// tells which file is open.
QByteArray SimpleMessage(const QByteArray& subject) {
  return "From: a@example.org\r\nSubject: " + subject + "\r\n\r\nbody of " + subject + "\r\n";
}

// The same with an attached file.
QByteArray MessageWithFile(const std::string& subject) {
  // Built on std::string because the multipart helper takes std::string; the attachment gives the
  // save-all command something to save.
  return QByteArray::fromStdString(testing::MultipartMessage(
      "From: a@example.org\r\nSubject: " + subject + "\r\n", "multipart/mixed",
      {testing::HtmlPart("<p>x</p>"), testing::AttachmentPart("a.txt", "a")}));
}

// A key pressed where the person's focus is: in the message.
void Press(MainWindow& window, QKeyCombination keys) {
  // Focusing the view first puts the key where a reader's focus would be; if nothing holds focus
  // afterwards, the window itself gets the key.
  window.view()->setFocus();
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
  QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
}

}  // namespace

class WindowKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void keysRunTheirCommands();
  void tooltipsNameTheKeys();
  void stepsThroughTheMessagesOfTheFolder();

 private:
  // Default interface texts; the tooltips checked below are in French, so these are the built-in
  // texts.
  InterfaceStrings strings_;
};

// Ctrl+W runs last because it closes the document that F5, Ctrl+U and the dialogs all need.
void WindowKeysTest::keysRunTheirCommands() {
  const QString file = gEnvironment->Path("keys/first.eml");
  WriteBytes(file, MessageWithFile("first"));
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  // Focus only lands in the view once the window is active, which Press relies on.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));

  // F5 reads the file again: what changed on disk shows.
  WriteBytes(file, MessageWithFile("changed on disk"));
  // The spy is made before the key is pressed so the reload's signal cannot be missed.
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  Press(window, Qt::Key_F5);
  QVERIFY(WaitForDocument(loaded));
  QCOMPARE(ShownText(window.header()->value("subject")), QString("changed on disk"));

  Press(window, Qt::CTRL | Qt::Key_U);
  // The source window may appear only after the event loop runs, hence the retrying compare.
  QTRY_COMPARE(window.sourceWindows().size(), size_t(1));
  // The source window took the focus, so it is closed and the main window made active again before
  // the next key.
  window.sourceWindows().front()->close();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));

  // Each of these keys brings up its dialog, which the person cancels.
  const struct {
    QKeyCombination keys;
    std::function<bool(QWidget*)> isItsDialog;
  } dialogs[] = {
      {Qt::CTRL | Qt::Key_P, [](QWidget* d) { return qobject_cast<QPrintDialog*>(d) != nullptr; }},
      {Qt::CTRL | Qt::Key_O,
       [](QWidget* d) {
         // Ctrl+O and Ctrl+Shift+S both show a file dialog; the file mode tells the open dialog
         // from the folder picker.
         auto* files = qobject_cast<QFileDialog*>(d);
         return files != nullptr && files->fileMode() != QFileDialog::Directory;
       }},
      // Save all attachments: the folder is asked for first.
      {Qt::CTRL | Qt::SHIFT | Qt::Key_S,
       [](QWidget* d) {
         auto* files = qobject_cast<QFileDialog*>(d);
         return files != nullptr && files->fileMode() == QFileDialog::Directory;
       }},
  };
  for (const auto& dialog : dialogs) {
    bool seen = false;
    // The handler sees the dialog once shown, records whether it is the expected kind and rejects
    // it queued, so the reject runs from the event loop after the handler returns.
    testing::DialogAnswers answers({[&](QWidget* shown) {
      seen = dialog.isItsDialog(shown);
      QMetaObject::invokeMethod(shown, "reject", Qt::QueuedConnection);
    }});
    Press(window, dialog.keys);
    // The key sequence's text is the failure message, naming which key brought no dialog.
    QTRY_VERIFY2(seen, qPrintable(QKeySequence(dialog.keys).toString()));
    // The next key is pressed only once no modal dialog is left to swallow it.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }

  // Closing clears both the window title's file part and the state's file name.
  Press(window, Qt::CTRL | Qt::Key_W);
  QCOMPARE(window.windowTitle(), QString("Vellox"));
  QVERIFY(state.FileName.empty());
}

// No file is needed: the buttons and their tooltips exist from construction.
void WindowKeysTest::tooltipsNameTheKeys() {
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  const struct {
    UiText button;
    const char* tip;
  } tips[] = {
      {UiText::OpenButton, "Ouvrir... (Ctrl+O)"},
      {UiText::CloseButton, "Fermer (Ctrl+W)"},
      {UiText::PrintButton, "Imprimer (Ctrl+P)"},
      {UiText::SourceButton, "Source (Ctrl+U)"},
      {UiText::PreviousMessage, "Message précédent (Alt+Left)"},
      {UiText::NextMessage, "Message suivant (Alt+Right)"},
  };
  for (const auto& tip : tips) {
    ToolButton* button = window.commandButton(tip.button);
    QVERIFY2(button != nullptr, tip.tip);
    QCOMPARE(button->toolTip(), QString(tip.tip));
  }
  // The save-all button belongs to the attachment pane rather than the tool bar, so it is reached
  // through the pane.
  QCOMPARE(window.attachments()->saveAllButton()->toolTip(),
           QString("Tout enregistrer... (Ctrl+Shift+S)"));
}

void WindowKeysTest::stepsThroughTheMessagesOfTheFolder() {
  // Plain text order would be "mail 1", "mail 10", "mail 2", "notes.txt"; the test expects "mail
  // 2" before "mail 10", and the non-message notes.txt never becomes a step.
  const QString folder = gEnvironment->Path("saved-mail/");
  for (const char* name : {"mail 1", "mail 2", "mail 10"})
    WriteBytes(folder + name + ".eml", SimpleMessage(name));
  WriteBytes(folder + "notes.txt", "not a message");

  ViewerState state = NewState();
  MainWindow window(state, strings_);
  // Opening the middle message leaves a neighbour on each side, so both buttons start enabled.
  QVERIFY(ShowAndOpen(window, folder + "mail 2.eml"));
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  ToolButton* previous = window.commandButton(UiText::PreviousMessage);
  ToolButton* next = window.commandButton(UiText::NextMessage);
  // Read afresh at each call, so it always reflects the message now shown.
  const auto subject = [&] { return ShownText(window.header()->value("subject")); };
  QVERIFY(previous->isEnabled() && next->isEnabled());

  // In name order as a person reads it: "mail 10" after "mail 2".
  Press(window, Qt::ALT | Qt::Key_Right);
  QTRY_COMPARE(subject(), QString("mail 10"));
  QVERIFY(!next->isEnabled());  // the last one: no wrap to the first
  // Pressing Alt+Right on the last message must leave it in place; a plain compare suffices since
  // nothing should change.
  Press(window, Qt::ALT | Qt::Key_Right);
  QCOMPARE(subject(), QString("mail 10"));

  Press(window, Qt::ALT | Qt::Key_Left);
  QTRY_COMPARE(subject(), QString("mail 2"));
  // A mouse click on the button covers the same step as Alt+Left, by the button rather than the
  // key.
  QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
  QTRY_COMPARE(subject(), QString("mail 1"));
  QVERIFY(!previous->isEnabled());
  QVERIFY(next->isEnabled());
  // The title follows the message now open, not the one first opened.
  QCOMPARE(window.windowTitle(), QString("mail 1 - Vellox"));
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::WindowKeysTest)
#include "window_keys_test.moc"
