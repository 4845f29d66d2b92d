// The main window's commands that open windows of their own: source,
// settings, about, the updater and find.

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

#include "shared/file_names.h"
#include "shared/install_kind.h"
#include "ui/about_dialog.h"
#include "ui/find_bar.h"
#include "ui/main_window.h"
#include "ui/message_view.h"
#include "ui/qt_text.h"
#include "ui/remote_content_bar.h"
#include "ui/settings_dialog.h"
#include "ui/source_window.h"
#include "viewer/settings.h"

namespace vellox {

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
