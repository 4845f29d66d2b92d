#include "updater/update_checker.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include "updater/network_request.h"
#include "updater/update_signature.h"

namespace vellox {

UpdateChecker::UpdateChecker(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), network_(network) {
  qRegisterMetaType<CheckResult>();
}

void UpdateChecker::start(CheckRequest request) {
  if (running_) return;
  running_ = true;
  request_ = std::move(request);
  controlFile_.clear();

  CheckStatus early = CheckStatus::Checked;
  if (request_.controlFileUrl.empty())
    early = CheckStatus::NoControlFile;
  else if (!DecodePublicKey(request_.publicKey))
    early = CheckStatus::NoPublicKey;
  else if (!IsAllowedAddress(request_.controlFileUrl, request_.allowHttp))
    early = CheckStatus::InsecureAddress;
  if (early != CheckStatus::Checked) {
    QTimer::singleShot(0, this, [this, early] { finish(early); });
    return;
  }
  fetch(QString::fromStdString(request_.controlFileUrl), &UpdateChecker::controlFileArrived);
}

void UpdateChecker::fetch(const QString& url, void (UpdateChecker::*next)(QNetworkReply&)) {
  QNetworkReply* reply = network_.get(UncachedRequest(QUrl(url), "Check"));
  reply_ = reply;
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
    if (received > kMaxControlFileSize || total > kMaxControlFileSize) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, next] {
    reply->deleteLater();
    (this->*next)(*reply);
  });
}

void UpdateChecker::controlFileArrived(QNetworkReply& reply) {
  controlFile_ = reply.readAll();
  if (!ReceivedWhole(reply, controlFile_.size())) return finish(CheckStatus::FetchFailed);
  fetch(QString::fromStdString(request_.controlFileUrl + ".sig"), &UpdateChecker::signatureArrived);
}

void UpdateChecker::signatureArrived(QNetworkReply& reply) {
  // A missing signature is as bad as a wrong one: nothing unsigned is offered.
  QByteArray signature = reply.readAll();
  if (!ReceivedWhole(reply, signature.size())) signature.clear();
  const std::optional<PublicKey> key = DecodePublicKey(request_.publicKey);
  if (!key || !VerifyDetached(controlFile_.toStdString(), signature.toStdString(), *key))
    return finish(CheckStatus::BadSignature);
  finish(CheckStatus::Checked,
         ReadControlFile(controlFile_.toStdString(), request_.programFile, request_.installedVersion));
}

void UpdateChecker::finish(CheckStatus status, PublishedUpdate update) {
  running_ = false;
  reply_.clear();
  CheckResult result{status, std::move(update)};
  if (status != CheckStatus::Checked) {
    result.update = PublishedUpdate{};
    // No control file address: the published version label stays empty.
    if (status == CheckStatus::NoControlFile) result.update.shownVersion.clear();
  }
  emit finished(result);
}

}  // namespace vellox
