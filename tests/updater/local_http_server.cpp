#include "local_http_server.h"

#include <QTcpSocket>

#include <memory>

namespace vellox::testing {

LocalHttpServer::LocalHttpServer() {
  if (!server_.listen(QHostAddress::LocalHost, 0)) qFatal("the test server cannot listen");
  connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::Accept);
}

QString LocalHttpServer::Url(const QByteArray& target) const {
  return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()) + QString::fromLatin1(target);
}

void LocalHttpServer::Serve(const QByteArray& target, Answer answer) { answers_[target] = std::move(answer); }

void LocalHttpServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto head = std::make_shared<QByteArray>();
    // Each connection carries one request; the answer closes it.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
      *head += socket->readAll();
      const qsizetype end = head->indexOf("\r\n\r\n");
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

      const Answer answer = answers_.value(target, Answer{404, "not here"});
      QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) +
                         (answer.status == 200 ? " OK" : " Error") +
                         "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                         QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
      reply += answer.cutAfter >= 0 ? answer.body.left(answer.cutAfter) : answer.body;
      socket->write(reply);
      socket->disconnectFromHost();
    });
  }
}

}  // namespace vellox::testing
