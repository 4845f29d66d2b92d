/*
 * A local test web server for the updater tests, listening on the loopback address over plain TCP
 * or TLS and answering each request from a table of canned answers keyed by request target. Serve
 * fills the table before a client asks, and Url gives the address to ask. Accept parses each
 * connection's request head, records its target and User-Agent, and writes the matching answer, or
 * a 404 for unknown targets. An answer can stream a generated body of any size, cut its body
 * short, leave out Content-Length or keep the connection open after the body.
 */
#include "local_http_server.h"

#include <QSslServer>
#include <QTcpSocket>

#include <memory>

namespace vellox::testing {
namespace {

// Size of each piece written when streaming a generated body.
constexpr qint64 kStreamChunk = 64 * 1024;
// The server keeps no more than this waiting in a socket.
constexpr qint64 kStreamBacklog = 256 * 1024;

}  // namespace

// The plain-TCP variant, whose Url gives http addresses.
LocalHttpServer::LocalHttpServer() : server_(std::make_unique<QTcpServer>()) { Listen(); }

// The TLS variant, whose Url gives https addresses.
LocalHttpServer::LocalHttpServer(const QSslConfiguration& tls) : tls_(true) {
  auto server = std::make_unique<QSslServer>();
  server->setSslConfiguration(tls);
  server_ = std::move(server);
  Listen();
}

LocalHttpServer::~LocalHttpServer() = default;

void LocalHttpServer::Listen() {
  // Port 0 lets the system pick a free port, which Url reads back from the server.
  if (!server_->listen(QHostAddress::LocalHost, 0)) qFatal("the test server cannot listen");
  connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::Accept);
}

QString LocalHttpServer::Url(const QByteArray& target) const {
  return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(server_->serverPort()) +
         QString::fromLatin1(target);
}

// A later call for the same target replaces the earlier answer.
void LocalHttpServer::Serve(const QByteArray& target, Answer answer) { answers_[target] = std::move(answer); }

// Worked example: with 300 KiB left and nothing queued, four 64 KiB pieces fill the 256 KiB
// backlog, and the remaining 44 KiB goes out on later bytesWritten signals.
void LocalHttpServer::Stream(QTcpSocket* socket, std::shared_ptr<qint64> left) {
  static const QByteArray chunk(kStreamChunk, 'z');
  while (*left > 0 && socket->state() == QAbstractSocket::ConnectedState &&
         socket->bytesToWrite() < kStreamBacklog) {
    const qint64 size = std::min(*left, kStreamChunk);
    socket->write(chunk.constData(), size);
    *left -= size;
    bodyBytesSent_ += size;
  }
  // Setting left to -1 marks the stream done, so later bytesWritten signals neither write nor
  // disconnect again.
  if (*left == 0) {
    *left = -1;
    socket->disconnectFromHost();
  }
}

void LocalHttpServer::Accept() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    // The socket is deleted once the peer or the server closes it.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Shared with the lambda so the head can accumulate across several readyRead signals.
    auto head = std::make_shared<QByteArray>();
    // Each connection carries one request; the answer closes it.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
      *head += socket->readAll();
      const qsizetype end = head->indexOf("\r\n\r\n");
      // Nothing is answered until the blank line ending the head has arrived.
      if (end < 0) return;
      const QList<QByteArray> lines = head->left(end).split('\n');
      const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
      const QByteArray target = requestLine.value(1);
      QByteArray agent;
      for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:")) agent = line.mid(11).trimmed();
      requests_ << target;
      userAgents_ << agent;
      head->clear();

      // Targets never passed to Serve get a 404 with a short body.
      const Answer answer = answers_.value(target, Answer{404, "not here"});
      // A streamed answer announces its generated size, not the size of its body field.
      const qint64 length = answer.streamBytes >= 0 ? answer.streamBytes : answer.body.size();
      QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) +
                         (answer.status == 200 ? " OK" : " Error") + "\r\nContent-Type: application/octet-stream\r\n";
      if (answer.announceLength) reply += "Content-Length: " + QByteArray::number(length) + "\r\n";
      reply += "Connection: close\r\n\r\n";
      socket->write(reply);
      // The streamed body goes out piece by piece as the socket drains, instead of all at once.
      if (answer.streamBytes >= 0) {
        auto left = std::make_shared<qint64>(answer.streamBytes);
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, left] { Stream(socket, left); });
        Stream(socket, left);
        return;
      }
      // With cutAfter only a prefix is sent, while any Content-Length still announces the full
      // size, giving a cut-off download.
      const QByteArray body = answer.cutAfter >= 0 ? answer.body.left(answer.cutAfter) : answer.body;
      socket->write(body);
      bodyBytesSent_ += body.size();
      // With stallAfterBody the connection stays open after the body, so the client must give up
      // by itself.
      if (!answer.stallAfterBody) socket->disconnectFromHost();
    });
  }
}

}  // namespace vellox::testing
