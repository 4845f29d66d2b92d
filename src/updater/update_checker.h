#pragma once
// The update check: fetches the control file and its signature, verifies
// the signature, and reads what is published.

#include <QObject>
#include <QPointer>
#include <QNetworkReply>

#include <string>

#include "updater/control_file.h"
#include "updater/network_request.h"

class QNetworkAccessManager;

namespace vellox {

struct CheckRequest {
  std::string controlFileUrl;
  std::string publicKey;         // base64
  bool allowHttp = false;
  std::string programFile;       // the local localversion setting
  std::string installedVersion;  // FileVersion of the program file, "0.0.0.0" without one
  int stallMilliseconds = kStallMilliseconds;
};

enum class CheckStatus {
  NoControlFile,    // nothing to ask: the application counts as up to date
  Checked,          // a signed control file was read
  NoPublicKey,      // nothing can be verified, so nothing is offered
  InsecureAddress,  // the control file address is not https
  FetchFailed,
  BadSignature,
};

struct CheckResult {
  CheckStatus status = CheckStatus::NoControlFile;
  PublishedUpdate update;  // offered only when status is Checked
  QString failure;         // FetchFailed: why, as a French clause
};

class UpdateChecker : public QObject {
  Q_OBJECT

 public:
  // Control files are a few hundred bytes; anything beyond this is not one.
  static constexpr qint64 kMaxControlFileSize = 1 << 20;

  explicit UpdateChecker(QNetworkAccessManager& network, QObject* parent = nullptr);

  // finished() follows each start, never from inside the call. A call while
  // a run is under way is ignored.
  void start(CheckRequest request);
  bool running() const { return running_; }

 signals:
  void finished(const vellox::CheckResult& result);

 private:
  // `next` gets why the transfer failed, empty when it succeeded.
  void fetch(const QString& url, void (UpdateChecker::*next)(const QString&));
  void controlFileArrived(const QString& failure);
  void signatureArrived(const QString& failure);
  void finish(CheckStatus status, PublishedUpdate update = {}, QString failure = {});

  QNetworkAccessManager& network_;
  CheckRequest request_;
  QByteArray controlFile_;
  QByteArray received_;  // the body of the transfer under way
  QPointer<QNetworkReply> reply_;
  bool running_ = false;
};

}  // namespace vellox

Q_DECLARE_METATYPE(vellox::CheckResult)
