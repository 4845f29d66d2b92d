#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QSslError>
#include <QTimer>
#include <QUrl>

namespace vellox {

// A GET that always goes to the server: nothing read from or written to a
// cache, no cookies sent or kept. Redirections are followed, never from https
// to http.
QNetworkRequest UncachedRequest(const QUrl& url, const QByteArray& userAgent = {});

// A transfer that receives nothing for this long is given up.
inline constexpr int kStallMilliseconds = 30000;

// What a reply may hold before its reader takes the bytes: the transfer waits
// for the reader instead of growing with whatever the server sends.
inline constexpr qint64 kReadBufferBytes = 1 << 20;

// Watches one reply (and is owned by it): aborts it when it stalls or when the
// server sends, or announces, more than `maxBytes`, and keeps what went wrong
// so that the failure can be named by its cause.
class TransferWatch : public QObject {
  Q_OBJECT

 public:
  // `maxBytes` < 0: no bound.
  TransferWatch(QNetworkReply& reply, qint64 maxBytes, int stallMilliseconds);

  bool stalled() const { return stalled_; }
  bool tooLarge() const { return tooLarge_; }
  qint64 received() const { return received_; }

  // Why the finished reply failed, as a French clause ("le serveur refuse la
  // connexion"); empty when it delivered everything it announced and, when
  // `expected` >= 0, exactly `expected` bytes.
  QString failureReason(qint64 expected = -1) const;

 private:
  void progress(qint64 received);
  void stop();

  QNetworkReply& reply_;
  qint64 maxBytes_;
  int stallMilliseconds_;
  QTimer stallTimer_;
  qint64 received_ = 0;
  bool stalled_ = false;
  bool tooLarge_ = false;
  QList<QSslError> sslErrors_;
};

}  // namespace vellox
