/*
 * Builds requests that bypass the cache and cookies, and watches a reply for stalls and size
 * overruns. TransferWatch, a child of the reply, restarts a single-shot stall timer on every
 * progress signal. It checks the announced Content-Length as soon as headers arrive and the
 * running byte count afterwards, and aborts the reply when either bound is passed. It records
 * which case happened, along with any TLS errors. Once the reply has finished, failureReason turns
 * these flags, the reply's error and the byte count into one text, checked in a fixed order.
 */
#include "updater/network_request.h"

#include "updater/update_texts.h"

namespace vellox {

QNetworkRequest UncachedRequest(const QUrl& url, const QByteArray& userAgent) {
  QNetworkRequest request(url);
  if (!userAgent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  return request;
}

TransferWatch::TransferWatch(QNetworkReply& reply, qint64 maxBytes, int stallMilliseconds)
    : QObject(&reply), reply_(reply), maxBytes_(maxBytes), stallMilliseconds_(stallMilliseconds) {
  // With this bound, download progress pauses until the reader drains the reply, and a reader that
  // never drains it is eventually taken for a stall.
  reply.setReadBufferSize(kReadBufferBytes);
  stallTimer_.setSingleShot(true);
  stallTimer_.setInterval(stallMilliseconds);
  connect(&stallTimer_, &QTimer::timeout, this, [this] {
    stalled_ = true;
    stop();
  });
  // The timer is started here, so a server that never answers at all is also given up after
  // stallMilliseconds.
  stallTimer_.start();
  // The announced length is judged before the body: a server that declares too
  // much is not read at all.
  connect(&reply, &QNetworkReply::metaDataChanged, this, [this] {
    const QVariant announced = reply_.header(QNetworkRequest::ContentLengthHeader);
    if (maxBytes_ >= 0 && announced.isValid() && announced.toLongLong() > maxBytes_) {
      tooLarge_ = true;
      stop();
    }
  });
  connect(&reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) { progress(received); });
  // Upload progress restarts the timer as well, so a slowly sent request body is not taken for
  // silence.
  connect(&reply, &QNetworkReply::uploadProgress, this, [this](qint64, qint64) { stallTimer_.start(); });
  connect(&reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) { sslErrors_ = errors; });
  // Stopping on finished keeps a late timeout from marking a completed reply as stalled.
  connect(&reply, &QNetworkReply::finished, &stallTimer_, &QTimer::stop);
}

void TransferWatch::progress(qint64 received) {
  received_ = received;
  stallTimer_.start();
  if (maxBytes_ >= 0 && received > maxBytes_) {
    tooLarge_ = true;
    stop();
  }
}

void TransferWatch::stop() {
  stallTimer_.stop();
  // Aborting makes the reply finish with a cancellation error; the flags set before the call keep
  // the real cause, and failureReason checks them first.
  if (reply_.isRunning()) reply_.abort();
}

QString TransferWatch::failureReason(qint64 expected) const {
  if (tooLarge_) return texts::TooLarge(maxBytes_);
  // Rounds up to whole seconds: 30000 ms gives 30, and 1500 ms gives 2.
  if (stalled_) return texts::Stalled((stallMilliseconds_ + 999) / 1000);
  const int status = reply_.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  switch (reply_.error()) {
    case QNetworkReply::NoError:
      break;
    case QNetworkReply::SslHandshakeFailedError:
      return texts::CertificateRefused(sslErrors_);
    case QNetworkReply::ConnectionRefusedError:
      return texts::ConnectionRefused();
    case QNetworkReply::HostNotFoundError:
      return texts::HostNotFound(reply_.url().host());
    case QNetworkReply::TimeoutError:
      return texts::NoAnswer();
    case QNetworkReply::RemoteHostClosedError:
      // A remote close goes on to the length checks, so a connection dropped in the middle of the
      // body is reported as cut short.
      break;  // named below by what arrived
    default:
      if (status >= 400)
        return texts::HttpStatus(status,
                                 reply_.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
      return texts::NetworkError(reply_.errorString());
  }
  // A connection closed before the announced length counts as success for
  // QNetworkReply; it is a failure here.
  const QVariant announced = reply_.header(QNetworkRequest::ContentLengthHeader);
  // Example: expected -1, Content-Length 500, received 300 gives CutShort(300, 500).
  const qint64 whole = expected >= 0 ? expected : announced.isValid() ? announced.toLongLong() : -1;
  if (whole >= 0 && received_ != whole) return texts::CutShort(received_, whole);
  // Reached when the bytes matched `expected` (or nothing was known): a header that still
  // disagrees with the count is a failure.
  if (announced.isValid() && announced.toLongLong() != received_)
    return texts::CutShort(received_, announced.toLongLong());
  // Only a remote close that delivered every announced byte gets here with an error; it is named
  // by the reply's own message.
  if (reply_.error() != QNetworkReply::NoError) return texts::NetworkError(reply_.errorString());
  return {};
}

}  // namespace vellox
