#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests: serves fixed
// answers by request target, can cut an answer short, and records what it was
// asked.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace vellox::testing {

class LocalHttpServer : public QObject {
  Q_OBJECT

 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    // When >= 0, only this many bytes of the body are sent before the
    // connection is closed, although Content-Length announces them all.
    qsizetype cutAfter = -1;
  };

  LocalHttpServer();

  // "http://127.0.0.1:<port>" followed by the target.
  QString Url(const QByteArray& target) const;
  // The target as it appears on the request line ("/a%20b.txt").
  void Serve(const QByteArray& target, Answer answer);
  void Serve(const QByteArray& target, const QByteArray& body) { Serve(target, Answer{200, body}); }

  // The request targets received, in order, and the user agent of each.
  const QList<QByteArray>& Requests() const { return requests_; }
  const QList<QByteArray>& UserAgents() const { return userAgents_; }
  bool WasAsked(const QByteArray& target) const { return requests_.contains(target); }

 private:
  void Accept();

  QTcpServer server_;
  QMap<QByteArray, Answer> answers_;
  QList<QByteArray> requests_;
  QList<QByteArray> userAgents_;
};

}  // namespace vellox::testing
