#include "updater/network_request.h"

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
  request.setTransferTimeout(kStallMilliseconds);
  return request;
}

bool ReceivedWhole(const QNetworkReply& reply, qint64 received) {
  if (reply.error() != QNetworkReply::NoError) return false;
  const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
  return !announced.isValid() || announced.toLongLong() == received;
}

}  // namespace vellox
