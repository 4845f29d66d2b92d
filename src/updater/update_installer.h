#pragma once
// Installing a published update: every file is downloaded and checked against
// its sha256 first; only when all of them are there and sound is the viewer
// asked to close and is anything put in place.

#include <sys/types.h>

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "updater/network_request.h"
#include "updater/program_process.h"
#include "updater/update_entry.h"
#include "updater/update_signature.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace vellox {

struct InstallPlan {
  std::vector<UpdateEntry> entries;
  bool allowHttp = false;
  std::string folder;        // the updater's folder, ending with "/"
  std::string updaterFile;   // the running updater
  std::string programFile;   // the program looked after, relative to folder ("" for none)
  std::string downloadRoot;  // ending with "/"
  pid_t viewerPid = 0;       // 0: not started by the viewer
  int stallMilliseconds = kStallMilliseconds;
  int viewerEndMilliseconds = 10000;  // how long the viewer may take to end when asked
};

struct InstallReport {
  QString error;  // for an error box; empty when nothing went wrong
  bool closeRequested = false;
  QStringList installed;  // target paths
  QStringList backups;    // running files moved aside
};

class UpdateInstaller : public QObject {
  Q_OBJECT

 public:
  explicit UpdateInstaller(QNetworkAccessManager& network, QObject* parent = nullptr);
  ~UpdateInstaller() override;

  // finished() follows each start, never from inside the call. A call while
  // a run is under way is ignored.
  void start(InstallPlan plan);
  bool running() const { return running_; }

 signals:
  void statusChanged(const QString& text);
  // Bytes of the current download; total is -1 while unknown.
  void downloadProgress(qint64 received, qint64 total);
  void finished(const vellox::InstallReport& report);

 private:
  struct Download {
    const UpdateEntry* entry;
    std::string file;  // where the download lands
  };

  void downloadNext();
  void replyReadable();
  void replyFinished();
  void installDownloads();
  void viewerWaitTick();
  void putInPlace();
  void finish(QString error = {});

  QNetworkAccessManager& network_;
  InstallPlan plan_;
  InstallReport report_;
  QString stamp_;
  std::string downloadFolder_;
  std::vector<Download> downloads_;
  size_t next_ = 0;
  QPointer<QNetworkReply> reply_;
  TransferWatch* watch_ = nullptr;  // owned by reply_
  std::vector<std::string> targets_;  // where each download goes, once all are settled
  ClosingProcess viewer_;
  QTimer viewerWait_;
  QElapsedTimer waitedForViewer_;
  std::unique_ptr<QFile> file_;
  std::unique_ptr<Sha256> hash_;
  bool writeFailed_ = false;
  bool running_ = false;
};

}  // namespace vellox

Q_DECLARE_METATYPE(vellox::InstallReport)
