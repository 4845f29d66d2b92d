#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vellox {

// A GET that always goes to the server: nothing read from or written to a
// cache, no cookies sent or kept. Redirections are followed, never from https
// to http; a transfer that stalls for `stallMilliseconds` is aborted.
QNetworkRequest UncachedRequest(const QUrl& url, const QByteArray& userAgent = {});

inline constexpr int kStallMilliseconds = 30000;


// True when a finished reply succeeded and delivered `received` bytes, as many
// as it announced. A connection closed before the announced length counts as
// success for QNetworkReply; it is a failure here.
bool ReceivedWhole(const QNetworkReply& reply, qint64 received);

}  // namespace vellox
