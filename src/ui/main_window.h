#pragma once
// The viewer's main window: the tool bar, the header rows, the message body
// and the attachments. It shows what the message opener gives it and hands
// every open to the opener; it never reads a message itself.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "present/extract_message.h"
#include "present/header_rows.h"
#include "present/interface_strings.h"
#include "present/reply_draft.h"
#include "ui/program_launcher.h"
#include "viewer/open_message.h"
#include "viewer/viewer_state.h"

class QAction;
class QActionGroup;
class QKeySequence;
class QMenu;
class QSplitter;
class QUrl;

namespace vellox {

class AboutDialog;
class AllHeadersView;
class AttachmentPane;
class BusyBar;
class ExportDialog;
class FindBar;
class HeaderBlock;
class SignatureChecks;
class MessageView;
class PrintCopy;
class RemoteContentBar;
class SettingsDialog;
class SourceWindow;
class ToolButton;
class ToolTabBar;

class MainWindow : public QWidget, public MessageWindow {
  Q_OBJECT

 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // `state` and `strings` outlive the window. Opens nothing yet: openFile
  // does, once the window is shown.
  MainWindow(ViewerState& state, const InterfaceStrings& strings, MessageReaders readers,
             QWidget* parent = nullptr);
  // With the real readers, documents labelled in `strings`.
  MainWindow(ViewerState& state, const InterfaceStrings& strings)
      : MainWindow(state, strings, MessageReaders::Default(&strings)) {}
  // Removes the last work folder.
  ~MainWindow() override;

  // Opens a file (or, with "", empties the window) the way the open command
  // does; a failure is reported in a message box. An open asked for while
  // another one runs (from a message box, say) waits until it is done.
  void openFile(const std::string& path);
  // The close command: no file, an empty window.
  void closeFile();
  // The files of a drop: the first one opens when it is a message, an HTML
  // or a text file; failures are not reported.
  void openDroppedFiles(const QList<QUrl>& urls);

  // A termination signal (logout, shutdown, kill, the updater): the window
  // closes at once, without the donation reminder, which belongs to a
  // person closing it.
  void closeForTermination();

  // The commands of the tool bar and of the view's menu. Those that need a
  // file do nothing while none is open.
  // Print, preview and export return at once: the document is made while
  // the event loop runs, under the busy bar, and outputFinished() tells the
  // end. One runs at a time; cancelOutput() ends it.
  void printMessage();
  void previewMessage();
  void exportMessage();
  void cancelOutput();
  void showSource();
  void showSettings();
  void showAbout();
  void startUpdater();
  void openFindBar();
  // F5: the file shown, read again from disk.
  void reloadFile();
  // The next / previous message file of the shown one's folder, in name
  // order (see NeighbourFile); nothing at either end.
  void openNextFile();
  void openPreviousFile();

  // A reply, a reply to all or a forward of the message shown, handed to the
  // desktop's mail composer (xdg-email); nothing for a page or a text file.
  void replyToMessage();
  void replyToAll();
  void forwardMessage();
  // The file shown, opened by the desktop's mail program.
  void openInMailProgram();
  // Every header field in place of the header rows, or the rows again;
  // kept from message to message.
  void showAllHeaders(bool all);
  // Reads the message shown again, its texts in `charset` ("" for the
  // charsets they name). The choice holds for this message only.
  void setTextCharset(const std::string& charset);

  // The clock the donation reminder reads.
  void setClock(Clock clock) { clock_ = std::move(clock); }
  // How the viewer starts itself again and the updater.
  void setLauncher(ProgramLauncher launcher) { launcher_ = std::move(launcher); }
  // How an attached message gets a viewer window of its own: started with
  // this window's geometry, to open beside it.
  using MessageWindowLauncher =
      std::function<bool(const QString& program, const QStringList& arguments, const QRect& opener)>;
  void setMessageWindowLauncher(MessageWindowLauncher launcher) {
    messageLauncher_ = std::move(launcher);
  }
  // Moves the window a step away from `opener`, the window it was opened
  // from, inside the screen's available area.
  void placeBeside(const QRect& opener);
  // The folder whose language files the settings window lists.
  void setLanguageHome(std::string home) { languageHome_ = std::move(home); }

  HeaderBlock* header() const { return header_; }
  MessageView* view() const { return view_; }
  // Every signature of the message shown has its status.
  SignatureChecks* signatureChecks() const { return checks_; }
  RemoteContentBar* remoteBar() const { return remoteBar_; }
  AttachmentPane* attachments() const { return attachments_; }
  ToolTabBar* toolBar() const { return toolBar_; }
  PrintCopy* copy() const { return printCopy_; }
  BusyBar* busyBar() const { return busyBar_; }
  // Whether a print, preview or export is being made.
  bool outputRunning() const { return printing_; }
  FindBar* finder() const { return findBar_; }
  AllHeadersView* allHeaders() const { return allHeaders_; }
  // The window's commands of the view's menu: Reply ... Text encoding.
  QMenu* textEncodingMenu() const { return encodingMenu_; }
  QAction* allHeadersAction() const { return allHeadersAction_; }
  // The source windows still open, oldest first.
  std::vector<SourceWindow*> sourceWindows() const;
  // The tool button of a command ("Imprimer", "Exporter...", ...), by its text.
  ToolButton* commandButton(UiText text) const;

  // MessageWindow
  void BeginOpen() override;
  void EndOpen() override;
  void ShowMessage(const ViewerState& state, const ExtractedMessage& message) override;

 signals:
  // Closing the window: the about window with its donation link is due now,
  // while the main window is already hidden.
  void aboutReminderDue();
  // A print, preview or export ended: handed over, written or shown (true),
  // failed or cancelled (false). A failure's box is open by then.
  void outputFinished(bool ok);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct OpenRequest {
    std::string path;
    bool reportErrors;
  };

  void buildToolBar();
  // The keys of the tool bar's commands, shown in the buttons' tooltips.
  void addCommandKey(ToolButton* button, const QKeySequence& keys, void (MainWindow::*run)());
  void openNeighbour(int step);
  void showNeighbourButtons();
  void requestOpen(OpenRequest request);
  void runOpen(const OpenRequest& request);
  void chooseAndOpenFile();
  void setFooterHeight(int height);
  QString title() const;
  // The busy bar for a new output, whose number the steps carry: a step of
  // an output that was cancelled meanwhile changes nothing.
  int beginOutput();
  // Ends output `output`; a failure shows `failure` in a box.
  void endOutput(int output, bool ok, const QString& failure = {});
  QString failureText(UiText text, const QString& detail) const;
  void exportTo(const QString& path);
  void buildViewCommands();
  void handDraftToComposer(DraftKind kind);
  // Records `charset` as the one the texts are read in, and ticks it.
  void setCheckedCharset(const std::string& charset);

  ViewerState& state_;
  const InterfaceStrings& strings_;
  MessageOpener opener_;
  Clock clock_ = [] { return std::chrono::system_clock::now(); };
  std::deque<OpenRequest> pending_;
  bool opening_ = false;
  bool terminating_ = false;
  ProgramLauncher launcher_ = startDetached;
  MessageWindowLauncher messageLauncher_;
  std::string languageHome_;
  std::string subject_;  // of the message shown: the name an export proposes
  std::string textCharset_;  // of the message shown: the source reads its 8-bit lines in it
  // Print, preview and export wait for the print copy; one at a time.
  bool printing_ = false;
  int output_ = 0;

  ToolButton* previousButton_ = nullptr;
  ToolButton* nextButton_ = nullptr;
  ToolTabBar* toolBar_ = nullptr;
  HeaderBlock* header_ = nullptr;
  RemoteContentBar* remoteBar_ = nullptr;
  BusyBar* busyBar_ = nullptr;
  MessageView* view_ = nullptr;
  // The signed frames of the message shown: checked once its document is
  // on screen, each status written into the page and into document_, which
  // the print copy and the exports read.
  SignatureChecks* checks_ = nullptr;
  std::string document_;
  std::vector<PendingSignature> pendingSignatures_;
  QSplitter* splitter_ = nullptr;
  AttachmentPane* attachments_ = nullptr;
  FindBar* findBar_ = nullptr;
  PrintCopy* printCopy_ = nullptr;
  ExportDialog* exportDialog_ = nullptr;
  SettingsDialog* settings_ = nullptr;
  AboutDialog* about_ = nullptr;
  std::vector<QPointer<SourceWindow>> sources_;
  AllHeadersView* allHeaders_ = nullptr;
  QAction* allHeadersAction_ = nullptr;
  QMenu* encodingMenu_ = nullptr;
  QActionGroup* encodings_ = nullptr;
  // What a reply or forward takes from the message shown; none for a page.
  std::optional<DraftSource> draftSource_;
  HeaderRows headerRows_;  // of the message shown
  // Reply ... open in the mail program: buttons and menu items, enabled
  // while a message is shown.
  std::vector<QPointer<QObject>> messageCommands_;
};

}  // namespace vellox
