/*
 * Checks for a published update with two downloads: the control file, then its detached signature
 * at the same address followed by ".sig". start checks the request, and either reports the failure
 * through a zero-delay timer or fetches the control file. When each fetch finishes, it calls the
 * next step through a member-function pointer, and received_ carries the body between the steps.
 * The control file is parsed only when the signature verifies against the configured public key.
 * Each path ends in finish, which clears running_ and emits the result.
 */
#include "updater/update_checker.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include <utility>

#include "updater/network_request.h"
#include "updater/update_signature.h"

namespace vellox {

UpdateChecker::UpdateChecker(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), network_(network) {
  qRegisterMetaType<CheckResult>();
}

void UpdateChecker::start(CheckRequest request) {
  // A start made while a check is running is ignored, not queued.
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
    // Deferred to the event loop, so finished arrives after start has returned, as it does after a
    // real fetch.
    QTimer::singleShot(0, this, [this, early] { finish(early); });
    return;
  }
  fetch(QString::fromStdString(request_.controlFileUrl), &UpdateChecker::controlFileArrived);
}

void UpdateChecker::fetch(const QString& url, void (UpdateChecker::*next)(const QString&)) {
  QNetworkReply* reply = network_.get(UncachedRequest(QUrl(url), "Check"));
  reply_ = reply;
  // Both fetches, the signature's included, are bounded by kMaxControlFileSize; the watch belongs
  // to the reply and goes with it.
  auto* watch = new TransferWatch(*reply, kMaxControlFileSize, request_.stallMilliseconds);
  received_.clear();
  // Read as it comes: the reply's buffer is bounded, so a body left in it
  // would hold the transfer back.
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] { received_ += reply->readAll(); });
  connect(reply, &QNetworkReply::finished, this, [this, reply, watch, next] {
    reply->deleteLater();
    // Any bytes still buffered are taken before failureReason is asked; a reply that is already
    // closed is not read.
    if (reply->isOpen()) received_ += reply->readAll();
    (this->*next)(watch->failureReason());
  });
}

void UpdateChecker::controlFileArrived(const QString& failure) {
  if (!failure.isEmpty()) return finish(CheckStatus::FetchFailed, {}, failure);
  // The body is moved out, so received_ is empty again for the signature's fetch.
  controlFile_ = std::exchange(received_, {});
  fetch(QString::fromStdString(request_.controlFileUrl + ".sig"), &UpdateChecker::signatureArrived);
}

void UpdateChecker::signatureArrived(const QString& failure) {
  // A missing signature is as bad as a wrong one: nothing unsigned is offered.
  QByteArray signature = std::exchange(received_, {});
  // Partial bytes from a failed signature fetch are dropped, so verification fails and the result
  // is BadSignature.
  if (!failure.isEmpty()) signature.clear();
  const std::optional<PublicKey> key = DecodePublicKey(request_.publicKey);
  if (!key || !VerifyDetached(controlFile_.toStdString(), signature.toStdString(), *key))
    return finish(CheckStatus::BadSignature);
  finish(CheckStatus::Checked,
         ReadControlFile(controlFile_.toStdString(), request_.programFile, request_.installedVersion));
}

void UpdateChecker::finish(CheckStatus status, PublishedUpdate update, QString failure) {
  running_ = false;
  reply_.clear();
  CheckResult result{status, std::move(update), std::move(failure)};
  if (status != CheckStatus::Checked) {
    // A result other than Checked carries a default update: nothing offered, and the shown version
    // 0.0.0.0.
    result.update = PublishedUpdate{};
    // No control file address: the published version label stays empty.
    if (status == CheckStatus::NoControlFile) result.update.shownVersion.clear();
  }
  emit finished(result);
}

}  // namespace vellox
