#pragma once
// The update check: fetches the control file and its signature, verifies
// the signature, and reads what is published.

#include <QObject>
#include <QPointer>
#include <QNetworkReply>

#include <string>

#include "updater/control_file.h"

class QNetworkAccessManager;

namespace vellox {

struct CheckRequest {
  std::string controlFileUrl;
  std::string publicKey;         // base64
  bool allowHttp = false;
  std::string programFile;       // the local localversion setting
  std::string installedVersion;  // FileVersion of the program file, "0.0.0.0" without one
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
  void fetch(const QString& url, void (UpdateChecker::*next)(QNetworkReply&));
  void controlFileArrived(QNetworkReply& reply);
  void signatureArrived(QNetworkReply& reply);
  void finish(CheckStatus status, PublishedUpdate update = {});

  QNetworkAccessManager& network_;
  CheckRequest request_;
  QByteArray controlFile_;
  QPointer<QNetworkReply> reply_;
  bool running_ = false;
};

}  // namespace vellox

Q_DECLARE_METATYPE(vellox::CheckResult)
