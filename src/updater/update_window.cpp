/*
 * Builds the updater's window, then at start-up reads the settings beside the updater, takes the
 * looked-after program's product name and installed version, and makes a private download folder.
 * The first check starts a second after the window is first shown. Its result fills the status and
 * version labels and shows the install button only when an update is offered. Clicking install
 * hands the checked entries to the installer, whose status and progress feed the label and bar,
 * and each installation is followed by a new check. The checker and installer share one network
 * manager, and neither starts while the other runs.
 */
#include "updater/update_window.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <climits>

#include "shared/atomic_file.h"
#include "shared/file_status.h"
#include "shared/folder_delete.h"
#include "shared/text_util.h"
#include "shared/version_info.h"
#include "shared/work_root.h"
#include "shared/install_kind.h"
#include "updater/title_band.h"
#include "updater/update_texts.h"

namespace vellox {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The label is parented to `parent`, so Qt deletes it with the window; the optional object name
// lets it be found by name.
QLabel* AddLabel(QWidget* parent, const QString& text, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(QLatin1String(name));
  return label;
}

// The download folders of one product live in the user's private work root,
// never in a folder of the shared temporary folder that others could prepare.
std::string DownloadRootFor(const std::string& productName) {
  // A '/' in the product name would add a folder level, so it becomes '_': "A/B" gives the folder
  // "MAJ A_B/" in the user's work root.
  std::string name = "MAJ " + productName;
  for (char& c : name)
    if (c == '/') c = '_';
  return UserWorkRoot() + std::string(Trim(name)) + "/";
}

}  // namespace

// Members are built in header order, and network_ comes before checker_ and installer_ there, so
// it exists when they take it.
UpdateWindow::UpdateWindow(UpdaterStart start, QWidget* parent)
    : QWidget(parent),
      start_(std::move(start)),
      checker_(network_),
      installer_(network_),
      band_(new TitleBand(this)),
      status_(AddLabel(this, texts::Checking() + QStringLiteral("..."), "status")),
      publishedLabel_(AddLabel(this, QString(), "publishedVersion")),
      installedLabel_(AddLabel(this, QString(), "installedVersion")),
      progress_(new QProgressBar(this)),
      installButton_(new QPushButton(texts::InstallButton(), this)),
      closeButton_(new QPushButton(texts::CloseButton(), this)) {
  setWindowTitle(texts::WindowCaption());
  setWindowIcon(QIcon(UpdaterLogo()));
  // A fixed-size dialog frame with a title, system menu and close button, but no minimise or
  // maximise button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  QFont statusFont = status_->font();
  statusFont.setPixelSize(16);
  status_->setFont(statusFont);
  status_->setWordWrap(true);
  progress_->setObjectName(QStringLiteral("progress"));
  progress_->setTextVisible(false);
  progress_->setFixedHeight(13);
  progress_->hide();
  installButton_->setObjectName(QStringLiteral("installButton"));
  installButton_->hide();
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  QLabel* notice = AddLabel(this, Q(GetVersionInfoValue("LegalCopyright")), "notice");
  QPalette grey = notice->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  notice->setPalette(grey);
  QFont small = notice->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  notice->setFont(small);

  auto* versions = new QGridLayout;
  versions->setContentsMargins(4, 0, 4, 0);
  versions->setHorizontalSpacing(12);
  versions->addWidget(AddLabel(this, texts::PublishedVersionLabel()), 0, 0);
  versions->addWidget(publishedLabel_, 0, 1);
  versions->addWidget(AddLabel(this, texts::InstalledVersionLabel()), 1, 0);
  versions->addWidget(installedLabel_, 1, 1);
  versions->setColumnStretch(1, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(4, 0, 0, 0);
  bottom->addWidget(notice, 1, Qt::AlignBottom);
  bottom->addWidget(installButton_);
  bottom->addWidget(closeButton_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 8, 8);
  layout->setSpacing(8);
  layout->addWidget(band_);
  auto* statusRow = new QHBoxLayout;
  statusRow->setContentsMargins(4, 4, 4, 0);
  statusRow->addWidget(status_);
  layout->addLayout(statusRow);
  layout->addLayout(versions);
  layout->addStretch(1);
  layout->addWidget(progress_);
  layout->addLayout(bottom);

  // Start-up: the settings, the program looked after and its version.
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  // folder_ keeps the trailing '/': "/opt/v/upd" gives "/opt/v/". A path without '/' makes rfind
  // return npos, and npos + 1 is 0, so folder_ is "".
  folder_ = start_.updaterFile.substr(0, start_.updaterFile.rfind('/') + 1);
  settings_ = ReadUpdateSettings(SettingsFileOf(start_.updaterFile));
  if (!settings_.programFile.empty() && !IsRegularFile(folder_ + settings_.programFile))
    settings_.programFile.clear();
  if (!settings_.programFile.empty()) {
    productName_ = GetVersionInfoValue("ProductName", folder_ + settings_.programFile);
    installedVersion_ = GetVersionInfoValue("FileVersion", folder_ + settings_.programFile);
  }
  systemWide_ = IsSystemWideInstall(folder_);
  // A system-wide copy has no settings file: it is named after the build.
  if (systemWide_ && productName_.empty()) productName_ = GetVersionInfoValue("ProductName");

  band_->setTitle(productName_.empty() ? texts::DefaultTitle() : Q(productName_));
  installedLabel_->setText(Q(installedVersion_));
  publishedLabel_->setText(QStringLiteral("..."));
  // 0700 keeps the download folder reachable by its owner alone.
  downloadRoot_ = DownloadRootFor(productName_);
  MakeFolders(downloadRoot_, 0700);

  // The busy timer runs from the start of a check until checkFinished stops it. Every 500 ms it
  // rewrites the status and forces a repaint.
  busyTimer_.setInterval(500);
  connect(&busyTimer_, &QTimer::timeout, this, [this] {
    status_->setText(texts::Checking());
    status_->repaint();
  });
  connect(&checker_, &UpdateChecker::finished, this, &UpdateWindow::checkFinished);
  // The installer's status texts go straight to the status label, with no step in this window.
  connect(&installer_, &UpdateInstaller::statusChanged, status_, &QLabel::setText);
  connect(&installer_, &UpdateInstaller::downloadProgress, this, &UpdateWindow::showProgress);
  connect(&installer_, &UpdateInstaller::finished, this, &UpdateWindow::installFinished);
  connect(installButton_, &QPushButton::clicked, this, &UpdateWindow::installClicked);
  connect(closeButton_, &QPushButton::clicked, this, &UpdateWindow::closeClicked);

  // The window's size is fixed at its size hint, but never below 434×219, and it is centred on the
  // available area of its screen.
  setFixedSize(sizeHint().expandedTo(QSize(434, 219)));
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
}

UpdateWindow::~UpdateWindow() {
  // Only a folder of our own naming is removed: never a short or root path.
  struct stat st {};
  // lstat keeps a folder that is already gone from reaching DeleteFolder and does not follow a
  // link at that path.
  if (downloadRoot_.size() > 8 && lstat(downloadRoot_.c_str(), &st) == 0) DeleteFolder(downloadRoot_);
}

void UpdateWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show schedules a check, so showing the window again later does not start
  // another one.
  if (!firstShow_) return;
  firstShow_ = false;
  // The window is painted first; the check follows a second later.
  QTimer::singleShot(1000, this, &UpdateWindow::checkForUpdate);
}

QString UpdateWindow::productName() const { return Q(productName_); }

void UpdateWindow::checkForUpdate() {
  // A check never overlaps a running check or installation. entries_ is cleared so that entries
  // from an earlier check cannot be installed.
  if (checker_.running() || installer_.running()) return;
  entries_.clear();
  installButton_->hide();
  // A system-wide copy is never checked, but checkDone is still emitted so that anyone waiting for
  // it is released.
  if (systemWide_) {
    status_->setText(texts::SystemWideInstall(productName()));
    publishedLabel_->clear();
    emit checkDone();
    return;
  }
  busyTimer_.start();
  if (!settings_.programFile.empty())
    installedVersion_ = GetVersionInfoValue("FileVersion", folder_ + settings_.programFile);
  else
    installedVersion_ = "0.0.0.0";
  checker_.start({settings_.controlFileUrl, settings_.publicKey, settings_.allowHttp,
                  settings_.programFile, installedVersion_});
}

void UpdateWindow::checkFinished(const CheckResult& result) {
  busyTimer_.stop();
  const PublishedUpdate& update = result.update;
  // The entries are kept whatever the status, and installClicked later hands them to the
  // installer.
  entries_ = update.entries;
  switch (result.status) {
    case CheckStatus::NoControlFile:
      status_->setText(texts::NoControlFile());
      break;
    case CheckStatus::Checked:
      status_->setText(update.offered ? texts::UpdateAvailable(productName())
                                      : texts::UpToDate(productName()));
      break;
    case CheckStatus::NoPublicKey:
      status_->setText(texts::NoPublicKey());
      break;
    case CheckStatus::InsecureAddress:
      status_->setText(texts::InsecureControlAddress());
      break;
    case CheckStatus::FetchFailed:
      status_->setText(texts::CheckFailed(result.failure));
      break;
    case CheckStatus::BadSignature:
      status_->setText(texts::BadSignature());
      break;
  }
  // Both version labels are refreshed after every outcome, failures included, and the installed
  // one shows the version this check sent.
  publishedLabel_->setText(Q(update.shownVersion));
  installedLabel_->setText(Q(installedVersion_));
  installButton_->setVisible(update.offered);
  // The keyboard goes to what the user most likely does next.
  (update.offered ? installButton_ : closeButton_)->setFocus();
  emit checkDone();
}

void UpdateWindow::installClicked() {
  if (installer_.running() || checker_.running()) return;
  // The install button stays disabled and the bar stays shown until installFinished.
  installButton_->setEnabled(false);
  progress_->setValue(0);
  progress_->show();
  installer_.start({entries_, settings_.allowHttp, folder_, start_.updaterFile, settings_.programFile,
                    downloadRoot_, start_.viewerPid});
}

void UpdateWindow::showProgress(qint64 received, qint64 total) {
  // A total of zero or less means the size is unknown, so the bar stays at 0.
  if (total <= 0) {
    progress_->setValue(0);
    return;
  }
  // The bar counts in int: large files are shown in kibibytes.
  const int shift = total > INT_MAX ? 10 : 0;
  progress_->setMaximum(static_cast<int>(total >> shift));
  progress_->setValue(static_cast<int>(received >> shift));
}

void UpdateWindow::installFinished(const InstallReport& report) {
  progress_->hide();
  installButton_->setEnabled(true);
  installButton_->hide();
  // closeRequested_ only ever turns on: once any installation asked the viewer to close, it stays
  // set for closeClicked.
  closeRequested_ = closeRequested_ || report.closeRequested;
  if (!report.error.isEmpty())
    QMessageBox::critical(this, QCoreApplication::applicationName(), report.error);
  emit installDone();
  // The new check shows the installed version that results from the installation.
  checkForUpdate();
}

void UpdateWindow::closeClicked() {
  // The viewer is started again only when this updater asked it to close,
  // with the message it was showing.
  if (start_.viewerPid != 0 && closeRequested_ && !settings_.programFile.empty()) {
    QStringList arguments;
    if (!start_.openFile.empty()) arguments << Q(start_.openFile);
    // The viewer is started detached from this process, with the updater's folder as its working
    // folder and the file it showed as its only argument.
    QProcess::startDetached(Q(folder_ + settings_.programFile), arguments, Q(folder_));
  }
  close();
}

}  // namespace vellox
