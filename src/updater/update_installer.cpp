/*
 * Downloads every file of an InstallPlan into a fresh timestamped folder and checks each one
 * against its announced size and sha256 before anything is moved into the updater's folder. start
 * judges all entries and queues the work. downloadNext and replyFinished then fetch one file at a
 * time, advancing next_. installDownloads settles the targets and may wait for the viewer through
 * viewerWait_, then putInPlace installs and finish emits the report. A failure before putInPlace
 * ends the run with nothing installed.
 */
#include "updater/update_installer.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "shared/atomic_file.h"
#include "shared/text_util.h"
#include "shared/version_info.h"
#include "shared/version_numbers.h"
#include "updater/installed_file.h"
#include "updater/old_backups.h"
#include "updater/program_process.h"
#include "updater/update_texts.h"

namespace vellox {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Compares device and inode, so two spellings of one path match; false when either path cannot be
// stat'ed, such as a target that does not exist yet.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The folder, once created, must still lie inside the updater's folder when
// every link on the way is followed.
bool StaysInside(const std::string& folder, const std::string& root) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error) return false;
  const std::filesystem::path realRoot = std::filesystem::canonical(root, error);
  if (error) return false;
  // Compares whole path components: root "/opt/v" holds "/opt/v/plug" but not "/opt/vx", whose
  // third component differs.
  const auto [rootEnd, realEnd] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  return rootEnd == realRoot.end();
}

// The running updater is replaced only by a higher version of itself.
bool IsNewerProgram(const std::string& download, const std::string& running) {
  // Only a strictly higher version counts; an equal one leaves the running updater in place.
  VersionNumber downloaded;
  VersionNumber current;
  ParseVersion(GetVersionInfoValue("FileVersion", download), downloaded);
  ParseVersion(GetVersionInfoValue("FileVersion", running), current);
  return CompareVersions(downloaded, current) > 0;
}

}  // namespace

UpdateInstaller::UpdateInstaller(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), network_(network) {
  // Registered so that finished() can carry an InstallReport across queued connections.
  qRegisterMetaType<InstallReport>();
  viewerWait_.setInterval(50);
  connect(&viewerWait_, &QTimer::timeout, this, &UpdateInstaller::viewerWaitTick);
}

UpdateInstaller::~UpdateInstaller() {
  if (reply_) {
    // Disconnected first, because abort() makes the reply finish and replyFinished must not run on
    // an object being destroyed.
    reply_->disconnect(this);
    reply_->abort();
  }
}

void UpdateInstaller::start(InstallPlan plan) {
  if (running_) return;
  running_ = true;
  // downloads_ keeps pointers into plan_.entries, so plan_ must not change until the run ends.
  plan_ = std::move(plan);
  report_ = {};
  downloads_.clear();
  viewer_ = {};
  next_ = 0;
  // The millisecond stamp names this run's download folder and, in putInPlace, becomes the suffix
  // of every backup.
  stamp_ = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmsszzz"));
  downloadFolder_ = plan_.downloadRoot + stamp_.toStdString() + "/";

  QString refusal;
  if (!MakeFolders(downloadFolder_, 0700)) {
    refusal = texts::DownloadFolderFailed(Q(downloadFolder_));
  } else {
    // Every entry is judged before the first byte is fetched.
    for (const UpdateEntry& entry : plan_.entries) {
      // An entry without a description or address is skipped: it is neither downloaded nor
      // installed.
      if (entry.description.empty() || entry.url.empty()) continue;
      if (const std::optional<std::string> reason = RefusalReason(entry, plan_.allowHttp)) {
        refusal = texts::FileRefused(Q(entry.description), Q(*reason));
        break;
      }
      // One folder per entry: two entries may publish files of the same name.
      downloads_.push_back({&entry, downloadFolder_ + std::to_string(downloads_.size() + 1) + "/" +
                                        LocalFileName(entry.url)});
    }
  }
  // Deferred to the event loop so that finished() never fires from inside start(), even when a
  // refusal is already known.
  QTimer::singleShot(0, this, [this, refusal] {
    if (refusal.isEmpty())
      downloadNext();
    else
      finish(refusal);
  });
}

void UpdateInstaller::downloadNext() {
  // next_ reaching the count means every file is downloaded and checked.
  if (next_ == downloads_.size()) return installDownloads();
  const Download& download = downloads_[next_];
  const QString description = Q(download.entry->description);
  emit statusChanged(texts::DownloadStarted(description));

  // The entry's numbered folder, such as ".../2" for the second download.
  const std::string folder = download.file.substr(0, download.file.rfind('/'));
  file_ = std::make_unique<QFile>(Q(download.file));
  if (!MakeFolders(folder, 0700) || !file_->open(QIODevice::WriteOnly | QIODevice::Truncate))
    return finish(texts::DownloadFolderFailed(Q(folder)));
  hash_ = std::make_unique<Sha256>();
  writeFailed_ = false;

  // Resets the progress display to "total unknown" before each transfer.
  emit downloadProgress(0, -1);
  QNetworkReply* reply = network_.get(UncachedRequest(QUrl(Q(RequestUrl(download.entry->url)))));
  reply_ = reply;
  // The watch is owned by the reply and is read in replyFinished to tell an oversize, stalled or
  // failed transfer.
  watch_ = new TransferWatch(*reply, download.entry->size, plan_.stallMilliseconds);
  connect(reply, &QNetworkReply::readyRead, this, &UpdateInstaller::replyReadable);
  connect(reply, &QNetworkReply::downloadProgress, this, &UpdateInstaller::downloadProgress);
  connect(reply, &QNetworkReply::finished, this, &UpdateInstaller::replyFinished);
}

void UpdateInstaller::replyReadable() {
  if (!reply_ || !reply_->isOpen() || writeFailed_) return;
  // The reply holds at most its read buffer: taken a piece at a time, memory
  // stays the same whatever the server sends.
  const QByteArray data = reply_->readAll();
  // Hashing the bytes as they arrive spares a second read of the file.
  hash_->Add(std::string_view(data.constData(), static_cast<size_t>(data.size())));
  if (file_->write(data) != data.size()) {
    writeFailed_ = true;
    reply_->abort();  // finishes the reply at once
  }
}

void UpdateInstaller::replyFinished() {
  QNetworkReply* reply = reply_;
  if (!reply) return;
  // Drains what is left in the reply before reply_ is cleared, since replyReadable does nothing
  // once reply_ is null.
  replyReadable();
  reply_.clear();
  reply->deleteLater();
  // The order of the checks picks the message: write failure, excess data, transfer failure, then
  // length, then digest. An entry announcing 1000 bytes that leaves 900 on disk ends with
  // CutShort(900, 1000).
  const bool written = !writeFailed_ && file_->flush();
  const qint64 onDisk = file_->size();
  file_->close();
  emit downloadProgress(0, -1);

  const UpdateEntry& entry = *downloads_[next_].entry;
  const QString description = Q(entry.description);
  if (!written) return finish(texts::InstallFailed(description));
  if (watch_->tooLarge()) return finish(texts::FileRefused(description, texts::TooLarge(entry.size)));
  QString failure = watch_->failureReason(entry.size);
  if (failure.isEmpty() && onDisk != entry.size) failure = texts::CutShort(onDisk, entry.size);
  if (!failure.isEmpty()) return finish(texts::DownloadFailed(description, failure));
  if (!SameText(hash_->HexDigest(), entry.sha256))
    return finish(texts::FileRefused(description, texts::DigestMismatch()));
  emit statusChanged(texts::DownloadDone(description));
  ++next_;
  downloadNext();
}

void UpdateInstaller::installDownloads() {
  // An empty plan, or one whose entries were all skipped, ends without an error.
  if (downloads_.empty()) return finish();

  // Where each file goes, all settled before the first one is put in place.
  std::vector<std::string> targets;
  for (const Download& download : downloads_) {
    const UpdateEntry& entry = *download.entry;
    // Dereferenced without a check because RefusalReason already refused every entry whose
    // sub-folder SafeSubFolder rejects.
    const std::string sub = *SafeSubFolder(entry.subFolder);
    const std::string folder = sub.empty() ? plan_.folder : plan_.folder + sub + "/";
    if (!MakeFolders(folder, 0755)) return finish(texts::InstallFailed(Q(entry.description)));
    // Checked after MakeFolders because canonical needs the folder to exist; a link inside the
    // tree that leads elsewhere is caught here.
    if (!StaysInside(folder, plan_.folder))
      return finish(texts::FileRefused(Q(entry.description), texts::FolderOutside(Q(entry.subFolder))));
    targets.push_back(folder + LocalFileName(entry.url));
  }

  targets_ = std::move(targets);
  // The viewer is asked to close only when it started the updater and a program is looked after.
  if (plan_.viewerPid != 0 && !plan_.programFile.empty())
    viewer_ = ClosingProcess(plan_.viewerPid, plan_.folder + plan_.programFile);
  report_.closeRequested = viewer_.Asked();
  if (!report_.closeRequested) return putInPlace();
  // The viewer's files are replaced once its process has ended, so that they
  // are never moved aside as running files: the outcome does not depend on
  // how fast the viewer closes. One that does not end in time is moved aside.
  emit statusChanged(texts::WaitingForViewer());
  waitedForViewer_.start();
  viewerWait_.start();
}

void UpdateInstaller::viewerWaitTick() {
  // Polled every 50 ms; with the default limit of 10000 ms that makes about 200 ticks at most
  // before installing anyway.
  if (!viewer_.Ended() && waitedForViewer_.elapsed() < plan_.viewerEndMilliseconds) return;
  viewerWait_.stop();
  putInPlace();
}

void UpdateInstaller::putInPlace() {
  PurgeOldBackups(plan_.folder);
  // targets_ is moved out, and targets[i] still pairs with downloads_[i] as installDownloads built
  // them.
  const std::vector<std::string> targets = std::move(targets_);
  QStringList failures;
  const std::string stamp = stamp_.toStdString();
  for (size_t i = 0; i < downloads_.size(); ++i) {
    const Download& download = downloads_[i];
    const std::string& target = targets[i];
    const bool isUpdater = SameFile(target, plan_.updaterFile);
    // The callback answers true for any file other than the running updater, and for the updater
    // only when the download's FileVersion is strictly higher.
    const InstallOutcome outcome = InstallFile(download.file, target, stamp, [&] {
      return !isUpdater || IsNewerProgram(download.file, plan_.updaterFile);
    });
    switch (outcome) {
      case InstallOutcome::ReplacedWithBackup:
        report_.backups << Q(target + stamp);
        // A file replaced with a backup is also listed as installed.
        [[fallthrough]];
      case InstallOutcome::Replaced:
        report_.installed << Q(target);
        break;
      case InstallOutcome::KeptRunningFile:
        break;
      case InstallOutcome::Failed:
        // A failed file does not stop the others; the messages are joined one per line, and with
        // no failures the error is empty.
        failures << texts::InstallFailed(Q(download.entry->description));
        break;
    }
  }
  finish(failures.join(QLatin1Char('\n')));
}

void UpdateInstaller::finish(QString error) {
  // running_ drops before the signal so that a slot of finished() may start a new run, and file_
  // is released so the last download is no longer held open.
  running_ = false;
  file_.reset();
  report_.error = std::move(error);
  emit finished(report_);
}

}  // namespace vellox
