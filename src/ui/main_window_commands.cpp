// The main window's commands that open windows of their own: source,
// settings, about, the updater and find; those that hand the message to the
// desktop's mail program; and those of the view: zoom, all headers, the
// charset of the texts.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

#include "shared/desktop_exec.h"
#include "shared/file_names.h"
#include "shared/install_kind.h"
#include "ui/about_dialog.h"
#include "ui/all_headers_view.h"
#include "ui/find_bar.h"
#include "ui/header_block.h"
#include "ui/main_window.h"
#include "ui/message_view.h"
#include "ui/qt_text.h"
#include "ui/remote_content_bar.h"
#include "ui/settings_dialog.h"
#include "ui/source_window.h"
#include "viewer/settings.h"

namespace vellox {
namespace {

// The charsets a person may choose for a mislabelled message: the ones
// mail is written in, by region.
constexpr const char* kTextCharsets[] = {
    "UTF-8",        "windows-1252", "ISO-8859-1",  "ISO-8859-15", "windows-1250", "ISO-8859-2",
    "windows-1251", "KOI8-R",       "KOI8-U",      "ISO-8859-5",  "windows-1253", "ISO-8859-7",
    "windows-1254", "windows-1255", "windows-1256", "windows-1257", "windows-1258", "TIS-620",
    "Shift_JIS",    "EUC-JP",       "ISO-2022-JP", "GB18030",     "Big5",         "EUC-KR"};

constexpr char kComposer[] = "xdg-email";

}  // namespace

void MainWindow::buildViewCommands() {
  const auto text = [this](UiText item) { return toQString(strings_[item]); };
  const auto action = [this](const QString& caption, QList<QKeySequence> keys,
                             void (MessageView::*run)()) {
    auto* command = new QAction(caption, this);
    command->setShortcuts(keys);
    command->setShortcutContext(Qt::WindowShortcut);
    connect(command, &QAction::triggered, view_, run);
    addAction(command);
    return command;
  };
  QAction* zoomIn = action(text(UiText::ZoomInItem),
                           {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                           &MessageView::zoomIn);
  QAction* zoomOut = action(text(UiText::ZoomOutItem), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                            &MessageView::zoomOut);
  QAction* zoomReset = action(text(UiText::ZoomResetItem), {QKeySequence(Qt::CTRL | Qt::Key_0)},
                              &MessageView::resetZoom);

  allHeadersAction_ = new QAction(text(UiText::AllHeadersItem), this);
  allHeadersAction_->setCheckable(true);
  connect(allHeadersAction_, &QAction::toggled, this, &MainWindow::showAllHeaders);

  encodingMenu_ = new QMenu(text(UiText::TextEncodingItem), this);
  encodings_ = new QActionGroup(this);
  const auto addCharset = [this](const QString& caption, const std::string& charset) {
    QAction* choice = encodingMenu_->addAction(caption);
    choice->setCheckable(true);
    choice->setData(toQString(charset));
    encodings_->addAction(choice);
    connect(choice, &QAction::triggered, this, [this, charset] { setTextCharset(charset); });
  };
  addCharset(text(UiText::AutomaticEncoding), {});
  encodingMenu_->addSeparator();
  for (const char* charset : kTextCharsets) addCharset(QString::fromLatin1(charset), charset);
  setCheckedCharset(state_.TextCharset);

  // In the menu with their keys, which the tool bar's buttons hold.
  const auto menuCommand = [this](const QString& caption, const QKeySequence& keys,
                                  void (MainWindow::*run)()) {
    auto* command =
        new QAction(caption + '\t' + keys.toString(QKeySequence::NativeText), this);
    connect(command, &QAction::triggered, this, run);
    command->setEnabled(false);
    messageCommands_.emplace_back(command);
    return command;
  };
  view_->setWindowCommands(
      {nullptr,
       menuCommand(text(UiText::ReplyButton), QKeySequence(Qt::CTRL | Qt::Key_R),
                   &MainWindow::replyToMessage),
       menuCommand(text(UiText::ReplyAllButton), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                   &MainWindow::replyToAll),
       menuCommand(text(UiText::ForwardButton), QKeySequence(Qt::CTRL | Qt::Key_L),
                   &MainWindow::forwardMessage),
       nullptr, allHeadersAction_, encodingMenu_->menuAction(), nullptr, zoomIn, zoomOut,
       zoomReset});
}

void MainWindow::replyToMessage() { handDraftToComposer(DraftKind::Reply); }

void MainWindow::replyToAll() { handDraftToComposer(DraftKind::ReplyAll); }

void MainWindow::forwardMessage() { handDraftToComposer(DraftKind::Forward); }

void MainWindow::handDraftToComposer(DraftKind kind) {
  if (!draftSource_) return;
  // One argument, a mailto: address whose every character outside the
  // unreserved ones is percent-encoded: nothing a message holds can be read
  // as an option or break out of its value, and xdg-email, which would pass
  // its own options' values through the shell's echo, passes it as it is.
  const QString address = toQString(MailtoAddress(MakeDraft(*draftSource_, kind, strings_)));
  if (!launcher_(QString::fromLatin1(kComposer), {address}))
    QMessageBox::warning(this, title(), toQString(strings_[UiText::ComposerFailed]));
}

void MainWindow::openInMailProgram() {
  if (!draftSource_) return;  // a page or a text file is no message
  const QString path = toQString(state_.FileName);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  const std::vector<std::string> command =
      MailProgramCommand(toUtf8(QFileInfo(path).absoluteFilePath()), "vellox.desktop");
  if (command.empty()) {
    QMessageBox::information(this, title(), toQString(strings_[UiText::NoMailProgram]));
    return;
  }
  QStringList arguments;
  for (size_t i = 1; i < command.size(); ++i) arguments << toQString(command[i]);
  if (!launcher_(toQString(command.front()), arguments))
    QMessageBox::warning(this, title(), toQString(strings_[UiText::ComposerFailed]));
}

void MainWindow::showAllHeaders(bool all) {
  if (allHeadersAction_->isChecked() != all) allHeadersAction_->setChecked(all);
  // A page or a text file has no header block to show.
  const bool shown = all && draftSource_.has_value();
  allHeaders_->setVisible(shown);
  if (shown)
    header_->hide();
  else
    header_->setRows(headerRows_);  // which shows the block when it has rows
}

void MainWindow::setTextCharset(const std::string& charset) {
  setCheckedCharset(charset);
  reloadFile();
}

void MainWindow::setCheckedCharset(const std::string& charset) {
  state_.TextCharset = charset;
  for (QAction* choice : encodings_->actions())
    choice->setChecked(toUtf8(choice->data().toString()) == charset);
}

void MainWindow::showSource() {
  const QString path = toQString(state_.FileName);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  // No parent: a window of its own beside the main one, not above it.
  auto* window = new SourceWindow(strings_);
  window->setWindowIcon(windowIcon());
  window->resize(size());
  window->move(frameGeometry().center() - window->rect().center());
  window->load(path, textCharset_);
  window->show();
  sources_.erase(std::remove(sources_.begin(), sources_.end(), nullptr), sources_.end());
  sources_.emplace_back(window);
}

std::vector<SourceWindow*> MainWindow::sourceWindows() const {
  std::vector<SourceWindow*> open;
  for (const QPointer<SourceWindow>& window : sources_)
    if (window) open.push_back(window.data());
  return open;
}

void MainWindow::showSettings() {
  if (settings_ == nullptr) {
    const std::string home = languageHome_.empty()
                                 ? toUtf8(QFileInfo(toQString(state_.ProgramPath)).absolutePath())
                                 : languageHome_;
    settings_ = new SettingsDialog(strings_, home, this);
  }
  SettingsValues values{state_.Language, state_.LinksDisabled, state_.RemoteContentAllowed,
                        state_.WorkRoot};
  if (!settings_->edit(values)) return;

  const bool languageChanged =
      QString::compare(toQString(state_.Language), toQString(values.language),
                       Qt::CaseInsensitive) != 0;
  if (!values.workRoot.empty()) state_.WorkRoot = values.workRoot;
  state_.LinksDisabled = values.linksDisabled;
  const bool remoteNowAllowed = values.remoteContentAllowed && !state_.RemoteContentAllowed;
  state_.RemoteContentAllowed = values.remoteContentAllowed;
  state_.Language = values.language;
  SaveSettings(state_);

  view_->setLinksEnabled(!state_.LinksDisabled);
  view_->setRemoteContentAlwaysAllowed(state_.RemoteContentAllowed);
  if (remoteNowAllowed && remoteBar_->isVisible()) {
    remoteBar_->hide();
    view_->showRemoteContent();
  }
  if (!languageChanged) return;
  // The texts are read once per run: a new run shows the same file in the
  // new language. This one ends only when that one could start.
  QStringList arguments;
  if (!state_.FileName.empty()) arguments << toQString(state_.FileName);
  if (launcher_(toQString(state_.ProgramPath), arguments)) close();
}

void MainWindow::showAbout() {
  if (about_ == nullptr) {
    about_ = new AboutDialog(strings_, AboutLinks::defaultLinks(), this);
    connect(about_, &AboutDialog::openRequested, this,
            [](const QUrl& url) { QDesktopServices::openUrl(url); });
  }
  about_->exec();
}

void MainWindow::startUpdater() {
  const QString updater = updaterPath(state_.ProgramPath);
  const QFileInfo file(updater);
  // A system-wide copy comes without the updater: its package manager updates it.
  const QString folder = QFileInfo(toQString(state_.ProgramPath)).absolutePath();
  if (!state_.ProgramPath.empty() && IsSystemWideInstall(folder.toStdString())) {
    QMessageBox::information(this, title(), toQString(strings_[UiText::SystemWideUpdates]));
    return;
  }
  if (state_.ProgramPath.empty() || !file.isFile() || !file.isExecutable()) {
    QMessageBox::information(this, title(), toQString(strings_[UiText::UpdaterMissing]));
    return;
  }
  // The updater asks this process to close before it installs, and starts
  // the viewer again afterwards on the message shown now. A failure to start
  // it is not reported.
  QStringList arguments{QString::number(QCoreApplication::applicationPid())};
  if (!state_.FileName.empty()) arguments << QFileInfo(toQString(state_.FileName)).absoluteFilePath();
  launcher_(updater, arguments);
}

void MainWindow::openFindBar() { findBar_->open(); }

}  // namespace vellox
