/*
 * Builds the viewer window and routes every open of a message file through it. The constructor
 * stacks the tool bar, header rows, all-headers view, remote-content bar and busy bar above a
 * vertical splitter, which holds the message view with its find bar and the attachment pane. It
 * then wires their signals to the window's commands. Opens from buttons, keys, drops and the file
 * dialog all enter requestOpen's queue. runOpen passes each path to the MessageOpener along with
 * this window as its MessageWindow. BeginOpen and EndOpen set and restore the wait cursor, and
 * ShowMessage fills every widget from the extracted message, keeping its document and pending
 * signed frames until the view reports the document loaded.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include "present/header_rows.h"
#include "present/signature_banner.h"
#include "shared/file_names.h"
#include "shared/registry_store.h"
#include "viewer/donation_reminder.h"
#include "viewer/neighbour_files.h"
#include "present/print_header.h"
#include "ui/all_headers_view.h"
#include "ui/application_icon.h"
#include "ui/attachment_pane.h"
#include "ui/busy_bar.h"
#include "ui/dialog_filter_text.h"
#include "ui/find_bar.h"
#include "ui/header_block.h"
#include "ui/message_view.h"
#include "ui/opener_placement.h"
#include "ui/print_copy.h"
#include "ui/signature_checks.h"
#include "ui/source_window.h"
#include "ui/qt_text.h"
#include "ui/remote_content_bar.h"
#include "ui/tool_button.h"
#include "ui/tool_pictures.h"
#include "ui/tool_separator.h"
#include "ui/tool_tab.h"
#include "ui/tool_tab_bar.h"

namespace vellox {
namespace {

// Size of the window as designed; firstGeometry shrinks it to fit a smaller screen, and the tool
// bar takes this width before the layout manages it.
constexpr int kDesignWidth = 976;
constexpr int kDesignHeight = 895;
constexpr int kToolBarHeight = 128;
constexpr int kSplitterWidth = 3;
// The message's own room, a few lines, whatever the window's size: the
// attachments scroll before the message goes.
constexpr int kBodyMinimumHeight = 64;

// Room the window manager's frame takes around the window.
constexpr int kFrameAllowance = 40;

// The design size, made smaller where the screen's available area (without
// panels, in the window's own pixels, after any scaling) is smaller: the
// whole window, frame included, shows on the first open.
QRect firstGeometry() {
  // Without a primary screen there is nothing to fit, so the design size is used at the origin.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return QRect(0, 0, kDesignWidth, kDesignHeight);
  const QRect area = screen->availableGeometry();
  // Example: an available area of 1366×728 gives width min(976, 1346) = 976 and height min(895,
  // 688, lround(655.2) = 655) = 655.
  const int width = std::min(kDesignWidth, area.width() - kFrameAllowance / 2);
  const int height = std::min({kDesignHeight, area.height() - kFrameAllowance,
                               static_cast<int>(std::lround(area.height() * 0.9))});
  // A tiny or empty available area could make the width or height zero or negative; both are kept
  // at least 1.
  QRect geometry(0, 0, std::max(width, 1), std::max(height, 1));
  geometry.moveCenter(area.center());
  return geometry;
}

int windowHeight() { return firstGeometry().height(); }

QWidget* line(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  line->setBackgroundRole(QPalette::Mid);  // the theme's, light or dark
  return line;
}

// The suffix test ignores case, so "A.HTML" is accepted, while "a.eml.bak" is not.
bool isOpenableDrop(const QString& path) {
  for (const char* extension : {".eml", ".msg", ".html", ".htm", ".txt"})
    if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace

MainWindow::MainWindow(ViewerState& state, const InterfaceStrings& strings, MessageReaders readers,
                       QWidget* parent)
    : QWidget(parent), state_(state), strings_(strings), opener_(state, std::move(readers)) {
  setObjectName("mainWindow");
  setWindowTitle(title());
  setWindowIcon(applicationIcon());
  setGeometry(firstGeometry());

  toolBar_ = new ToolTabBar(this);
  toolBar_->setFixedHeight(kToolBarHeight);
  toolBar_->resize(kDesignWidth, kToolBarHeight);
  buildToolBar();

  header_ = new HeaderBlock(strings_, this);
  allHeaders_ = new AllHeadersView(this);
  allHeaders_->hide();
  remoteBar_ = new RemoteContentBar(strings_, this);
  remoteBar_->hide();
  busyBar_ = new BusyBar(strings_, this);
  busyBar_->hide();
  connect(busyBar_, &BusyBar::cancelRequested, this, &MainWindow::cancelOutput);

  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setHandleWidth(kSplitterWidth);
  // Neither the message nor the attachment pane can be dragged down to nothing.
  splitter_->setChildrenCollapsible(false);
  auto* body = new QWidget(splitter_);
  body->setMinimumHeight(kBodyMinimumHeight);
  view_ = new MessageView(strings_, body);
  // The find bar sits in the body under the view, so it shows between the message and the
  // separator line, not across the attachments.
  findBar_ = new FindBar(strings_, body);
  findBar_->hide();
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  bodyLayout->addWidget(view_, 1);
  bodyLayout->addWidget(findBar_);
  bodyLayout->addWidget(line(body));
  // The print copy is built on the view; the destructor deletes it before the view goes.
  printCopy_ = new PrintCopy(view_, this);
  attachments_ = new AttachmentPane(strings_, splitter_);
  splitter_->addWidget(body);
  splitter_->addWidget(attachments_);
  // A larger window gives its height to the message, not to the list.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  // The splitter is given the whole first window height for the message and only the pane's
  // caption height for the attachments; the splitter spreads the difference from its real height
  // in the same proportion.
  splitter_->setSizes({windowHeight(), AttachmentPane::kCaptionHeight});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar_);
  layout->addWidget(header_);
  layout->addWidget(allHeaders_);
  layout->addWidget(remoteBar_);
  layout->addWidget(busyBar_);
  layout->addWidget(splitter_, 1);

  // Links and remote content follow the viewer state as it stands when the window is built.
  view_->setLinksEnabled(!state_.LinksDisabled);
  view_->setRemoteContentAlwaysAllowed(state_.RemoteContentAllowed);
  connect(view_, &MessageView::externalLinkActivated, this,
          [](const QUrl& url) { QDesktopServices::openUrl(url); });
  connect(view_, &MessageView::remoteContentBlocked, remoteBar_, &QWidget::show);
  connect(remoteBar_, &RemoteContentBar::showRemoteContentRequested, this, [this] {
    remoteBar_->hide();
    view_->showRemoteContent();
  });
  connect(view_, &MessageView::filesDropped, this, &MainWindow::openDroppedFiles);
  connect(attachments_, &AttachmentPane::heightRequested, this, &MainWindow::setFooterHeight);
  // Default way to open an attached message; setMessageWindowLauncher can replace it.
  messageLauncher_ = startDetachedBeside;
  connect(attachments_, &AttachmentPane::messageOpenRequested, this, [this](const QString& path) {
    // The program starts again with the attachment's path and this window's geometry, so the new
    // window can be placed beside this one.
    messageLauncher_(toQString(state_.ProgramPath), {path}, geometry());
  });

  // The menu's commands run once the menu and the engine's request for it
  // are done: a dialog they open then runs from the window's own event loop,
  // not nested inside the engine's call, which serves no page until it returns.
  connect(view_, &MessageView::showSourceRequested, this, &MainWindow::showSource,
          Qt::QueuedConnection);
  connect(view_, &MessageView::printRequested, this, &MainWindow::printMessage,
          Qt::QueuedConnection);
  connect(view_, &MessageView::printPreviewRequested, this, &MainWindow::previewMessage,
          Qt::QueuedConnection);
  connect(view_, &MessageView::exportRequested, this, &MainWindow::exportMessage,
          Qt::QueuedConnection);

  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, &MainWindow::openFindBar);
  auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(reload, &QShortcut::activated, this, &MainWindow::reloadFile);
  const QKeySequence saveAllKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  auto* saveAll = new QShortcut(saveAllKeys, this);
  connect(saveAll, &QShortcut::activated, attachments_, [this] {
    // Ctrl+Shift+S does nothing while the attachment list is empty.
    if (attachments_->rowCount() > 0) attachments_->saveAll();
  });
  // The tooltip gets the keys in the platform's own notation appended in parentheses after the
  // button's text.
  attachments_->saveAllButton()->setToolTip(attachments_->saveAllButton()->text() + " (" +
                                            saveAllKeys.toString(QKeySequence::NativeText) + ")");
  connect(findBar_, &FindBar::findRequested, this,
          [this](const QString& text, QWebEnginePage::FindFlags flags) {
            // The search runs in the page; its result comes back through findTextFinished below
            // and is shown in the bar's count.
            view_->page()->findText(text, flags);
          });
  connect(view_->page(), &QWebEnginePage::findTextFinished, findBar_,
          [this](const QWebEngineFindTextResult& result) {
            findBar_->showResult(result.activeMatch(), result.numberOfMatches());
          });
  // Closing the find bar hands the keys back to the message.
  connect(findBar_, &FindBar::closed, view_, qOverload<>(&QWidget::setFocus));
  // A new document is searched again for what the bar holds.
  connect(view_, &MessageView::documentLoaded, findBar_, [this] {
    // A hidden bar has no search to repeat.
    if (findBar_->isVisible()) findBar_->refresh();
  });
  // The checks start once the message is on screen, never before it.
  checks_ = new SignatureChecks(
      [this](const PendingSignature& frame, std::vector<SignatureStatus> statuses) {
        const SignatureBanner banner = BannerFor(statuses, frame.Sender, strings_);
        // When SetFrameBanner reports a change, the stored document is rewritten and the view is
        // given it; the live page gets the banner either way.
        if (SetFrameBanner(document_, frame.ElementId, banner, strings_))
          view_->updateDocument(document_);
        view_->setFrameBanner(frame.ElementId, banner.FrameClass, banner.Html);
      },
      this);
  connect(view_, &MessageView::documentLoaded, checks_, [this](bool ok) {
    // std::exchange empties the pending list, so a later documentLoaded for the same message
    // starts no second round of checks; a failed load keeps the frames waiting.
    if (ok && !pendingSignatures_.empty()) checks_->start(std::exchange(pendingSignatures_, {}));
  });
  // The person's keys go to the message from the start: Space, Page Down
  // and End scroll it without a click first. Not while they type a search.
  connect(view_, &MessageView::documentLoaded, this, [this] {
    if (!findBar_->isAncestorOf(QApplication::focusWidget())) view_->setFocus();
  });
  buildViewCommands();
  setAcceptDrops(true);
}

MainWindow::~MainWindow() {
  // Before the work folder goes: no check reads from it any more.
  delete checks_;
  // Its page was made on the view's profile, so it goes before the view.
  delete printCopy_;
  // A source window already closed has a null QPointer, and deleting null does nothing.
  for (const QPointer<SourceWindow>& window : sources_) delete window.data();
  // The opener's current work folder is removed last, after everything that might still read from
  // it.
  opener_.RemoveCurrentWorkFolder();
}

QString MainWindow::title() const { return toQString(strings_[UiText::Title]); }

void MainWindow::buildToolBar() {
  const QColor grey(128, 128, 128);
  ToolTabBar::Palette colours;
  // Everything is grey except the hover text, which is orange.
  colours.background = colours.tab = colours.hover = colours.activeTabText = grey;
  colours.hoverText = QColor(255, 166, 0);
  toolBar_->setColours(colours);

  // Pictures are made for the screen's pixel ratio, so they stay sharp on scaled displays.
  const qreal ratio = devicePixelRatioF();
  const auto button = [&](QWidget* page, UiText text, const char* picture) {
    return new ToolButton(toQString(strings_[text]), toolPicture(picture, ratio), page);
  };
  // Attaches a command to a button that has no shortcut key.
  const auto command = [this](ToolButton* b, void (MainWindow::*run)()) {
    connect(b, &ToolButton::clicked, this, run);
  };

  QWidget* file = toolBar_->addTab(toQString(strings_[UiText::FileTab]))->sheet();
  addCommandKey(button(file, UiText::OpenButton, "open"), QKeySequence(Qt::CTRL | Qt::Key_O),
                &MainWindow::chooseAndOpenFile);
  addCommandKey(button(file, UiText::CloseButton, "close"), QKeySequence(Qt::CTRL | Qt::Key_W),
                &MainWindow::closeFile);
  new ToolSeparator(file);
  addCommandKey(button(file, UiText::PrintButton, "print"), QKeySequence(Qt::CTRL | Qt::Key_P),
                &MainWindow::printMessage);
  new ToolSeparator(file);
  previousButton_ = button(file, UiText::PreviousMessage, "previous");
  addCommandKey(previousButton_, QKeySequence(Qt::ALT | Qt::Key_Left),
                &MainWindow::openPreviousFile);
  nextButton_ = button(file, UiText::NextMessage, "next");
  addCommandKey(nextButton_, QKeySequence(Qt::ALT | Qt::Key_Right), &MainWindow::openNextFile);
  // Previous and next are enabled only if the folder of the current file has a file in that
  // direction.
  showNeighbourButtons();

  QWidget* message = toolBar_->addTab(toQString(strings_[UiText::MessageTab]))->sheet();
  // Message commands start disabled and are recorded, so ShowMessage can enable them only for a
  // message with a header.
  const auto messageButton = [&](UiText text, const char* picture) {
    ToolButton* made = button(message, text, picture);
    made->setEnabled(false);
    messageCommands_.emplace_back(made);
    return made;
  };
  addCommandKey(messageButton(UiText::ReplyButton, "reply"), QKeySequence(Qt::CTRL | Qt::Key_R),
                &MainWindow::replyToMessage);
  addCommandKey(messageButton(UiText::ReplyAllButton, "replyall"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), &MainWindow::replyToAll);
  addCommandKey(messageButton(UiText::ForwardButton, "forward"), QKeySequence(Qt::CTRL | Qt::Key_L),
                &MainWindow::forwardMessage);
  new ToolSeparator(message);
  command(messageButton(UiText::OpenInMailProgram, "mailprogram"), &MainWindow::openInMailProgram);

  QWidget* tools = toolBar_->addTab(toQString(strings_[UiText::ToolsTab]))->sheet();
  command(button(tools, UiText::ExportButton, "export"), &MainWindow::exportMessage);
  addCommandKey(button(tools, UiText::SourceButton, "source"), QKeySequence(Qt::CTRL | Qt::Key_U),
                &MainWindow::showSource);
  new ToolSeparator(tools);
  command(button(tools, UiText::SettingsButton, "settings"), &MainWindow::showSettings);
  command(button(tools, UiText::UpdateButton, "update"), &MainWindow::startUpdater);
  new ToolSeparator(tools);
  command(button(tools, UiText::AboutButton, "about"), &MainWindow::showAbout);
  // The File tab is the one shown first.
  toolBar_->setActiveIndex(0);
}

// The click and the shortcut run the same member function; the tooltip is built from the button's
// objectName, the same name commandButton looks for.
void MainWindow::addCommandKey(ToolButton* button, const QKeySequence& keys,
                               void (MainWindow::*run)()) {
  connect(button, &ToolButton::clicked, this, run);
  auto* shortcut = new QShortcut(keys, this);
  connect(shortcut, &QShortcut::activated, this, run);
  button->setToolTip(button->objectName() + " (" + keys.toString(QKeySequence::NativeText) + ")");
}

void MainWindow::reloadFile() {
  // With no file shown, F5 does nothing.
  if (!state_.FileName.empty()) openFile(state_.FileName);
}

void MainWindow::openNextFile() { openNeighbour(1); }

void MainWindow::openPreviousFile() { openNeighbour(-1); }

void MainWindow::openNeighbour(int step) {
  // At either end of the folder NeighbourFile gives nothing, and no open happens.
  if (const auto path = NeighbourFile(state_.FileName, step)) openFile(*path);
}

void MainWindow::showNeighbourButtons() {
  previousButton_->setEnabled(NeighbourFile(state_.FileName, -1).has_value());
  nextButton_->setEnabled(NeighbourFile(state_.FileName, 1).has_value());
}

ToolButton* MainWindow::commandButton(UiText text) const {
  // A linear search among the tool bar's buttons; nullptr if no button carries that text.
  for (ToolButton* button : toolBar_->findChildren<ToolButton*>())
    if (button->objectName() == toQString(strings_[text])) return button;
  return nullptr;
}

void MainWindow::openFile(const std::string& path) { requestOpen({path, true}); }

// The empty path is what empties the window.
void MainWindow::closeFile() { requestOpen({std::string(), true}); }

void MainWindow::openDroppedFiles(const QList<QUrl>& urls) {
  // Only the first URL counts, and it must be a local file; the rest of a multi-file drop is
  // ignored.
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  const QString path = urls.first().toLocalFile().trimmed();
  // Drops open with reportErrors false, so a failure shows no box.
  if (isOpenableDrop(path)) requestOpen({toUtf8(path), false});
}

void MainWindow::requestOpen(OpenRequest request) {
  pending_.push_back(std::move(request));
  // An open requested while another runs, for instance from the event loop of an error box, is
  // only queued here. The outer call runs it afterwards: if A is open when B is dropped and F5
  // asks for C, B opens after A, then C.
  if (opening_) return;
  opening_ = true;
  while (!pending_.empty()) {
    // The request is moved out before it is popped, so runOpen keeps a valid object while new
    // requests are appended.
    const OpenRequest next = std::move(pending_.front());
    pending_.pop_front();
    runOpen(next);
  }
  opening_ = false;
}

void MainWindow::runOpen(const OpenRequest& request) {
  // A charset chosen for one message is not another's.
  if (request.path != state_.FileName) setCheckedCharset({});
  // The path is recorded before the attempt, so a file that fails still becomes the basis for
  // reload and for previous and next.
  state_.FileName = request.path;
  try {
    // Only exceptions derived from std::exception are caught here.
    opener_.OpenMessageFile(request.path, this);
  } catch (const std::exception& e) {
    // The window keeps whatever was filled before the failure.
    if (request.reportErrors) QMessageBox::critical(this, title(), QString::fromUtf8(e.what()));
  }
  // Refreshed after each attempt, successful or not, since FileName has changed.
  showNeighbourButtons();
}

void MainWindow::chooseAndOpenFile() {
  // Pairs of description and pattern separated by "|", which qtDialogFilter turns into Qt's filter
  // syntax.
  const std::string filter = strings_[UiText::MessageFileType] + "|*.eml;*.msg|" +
                             strings_[UiText::EmlFileType] + "|*.eml|" +
                             strings_[UiText::MsgFileType] + "|*.msg|" +
                             strings_[UiText::HtmlFileType] + "|*.htm;*.html|" +
                             strings_[UiText::AllFilesType] + "|*.*";
  const QString path =
      QFileDialog::getOpenFileName(this, QString(), QString(), qtDialogFilter(filter));
  // A cancelled dialog returns an empty path, which opens nothing.
  if (!path.isEmpty()) openFile(toUtf8(path));
}

// Qt stacks override cursors, so every BeginOpen needs its EndOpen for the normal cursor to come
// back.
void MainWindow::BeginOpen() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void MainWindow::EndOpen() { QApplication::restoreOverrideCursor(); }

void MainWindow::ShowMessage(const ViewerState& state, const ExtractedMessage& message) {
  remoteBar_->hide();
  subject_ = message.Subject;
  textCharset_ = message.TextCharset;
  // Before the view loads: the copy follows the view's document.
  printCopy_->setHeader(HasPrintHeader(state.FileName)
                            ? toQString(PrintHeaderHtml(strings_, message))
                            : QString());
  // Checks for the previous message are cancelled before its document and pending frames are
  // replaced.
  checks_->cancel();
  document_ = message.Document;
  pendingSignatures_ = message.PendingSignatures;
  view_->showDocument(message.Document, state.WorkFolder, !state.FileName.empty());
  headerRows_ = HeaderRowsOf(message);
  header_->setRows(headerRows_);
  attachments_->setAttachments(message.Attachments);
  allHeaders_->setFields(message.AllHeaders);
  // The full header list shows only when its action is ticked and the message has a header; in
  // that case the header rows are hidden instead.
  allHeaders_->setVisible(allHeadersAction_->isChecked() && message.HasHeader);
  if (allHeaders_->isVisibleTo(this)) header_->hide();
  if (message.HasHeader)
    draftSource_ = DraftSourceOf(message);
  else
    draftSource_.reset();
  // Message commands may be buttons or menu actions, each enabled through its own type; a deleted
  // one has a null pointer and matches neither.
  for (const QPointer<QObject>& command : messageCommands_) {
    if (auto* widget = qobject_cast<QWidget*>(command.data())) widget->setEnabled(message.HasHeader);
    if (auto* action = qobject_cast<QAction*>(command.data())) action->setEnabled(message.HasHeader);
  }
  const std::string name = FileNameWithoutExt(state.FileName);
  // For example "report - " followed by the title, or just the title when no file is open.
  setWindowTitle(name.empty() ? title() : toQString(name) + " - " + title());
}

void MainWindow::placeBeside(const QRect& opener) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, the opener's own rectangle serves as the area to fit in.
  const QRect area = screen != nullptr ? screen->availableGeometry() : opener;
  setGeometry(besideOpener(opener, size(), area));
}

void MainWindow::setFooterHeight(int height) {
  const QList<int> sizes = splitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // In a small window the message keeps at least half the room, and its
  // few lines: the attachments scroll instead.
  height = std::min({height, std::max(AttachmentPane::kCaptionHeight, total / 2),
                     std::max(AttachmentPane::kCaptionHeight, total - kBodyMinimumHeight)});
  // The message's size never goes below zero, even if the caption height exceeds the total.
  splitter_->setSizes({std::max(0, total - height), height});
}

void MainWindow::closeForTermination() {
  // Checked in closeEvent, so a termination never brings up the reminder.
  terminating_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The source windows belong to this window's run: they go with it.
  for (const QPointer<SourceWindow>& window : sources_)
    if (window) window->close();
  // Read under the title in force, which a language file may have changed.
  const std::string lastShown = ReadRegistryString(toUtf8(title()), "A propos");
  // The window hides before the signal, so the about window appears once the main window is gone;
  // the close is accepted in every case.
  if (!terminating_ && state_.ReminderDue && AboutReminderDue(lastShown, clock_())) {
    hide();
    emit aboutReminderDue();
  }
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag with URLs is accepted; whether a file opens is decided only at the drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  openDroppedFiles(event->mimeData()->urls());
}

}  // namespace vellox
