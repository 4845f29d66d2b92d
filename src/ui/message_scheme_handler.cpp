#include "ui/message_scheme_handler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace vellox {
namespace {

// The document lives at a path no work folder can have: work folders are
// absolute paths under the temporary folder.
constexpr char kDocumentPath[] = "message/";

}  // namespace

void registerMessageScheme() {
  QWebEngineUrlScheme scheme(kMessageScheme);
  // Path syntax: the extraction writes inline pictures as absolute paths,
  // which then resolve to vellox:/<path> against the document. No flags: a
  // local or secure scheme would keep http pictures from ever being asked
  // for, even once the user allows remote content.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  QWebEngineUrlScheme::registerScheme(scheme);
}

MessageSchemeHandler::MessageSchemeHandler(QObject* parent) : QWebEngineUrlSchemeHandler(parent) {}

QUrl MessageSchemeHandler::setDocument(QByteArray html, const QString& workFolder) {
  html_ = std::move(html);
  const QString canonical = workFolder.isEmpty() ? QString() : QDir(workFolder).canonicalPath();
  workFolder_ = canonical.isEmpty() ? QString() : canonical + '/';
  documentUrl_ = QUrl(QString("%1:%2%3").arg(kMessageScheme, kDocumentPath).arg(++generation_));
  return documentUrl_;
}

QString MessageSchemeHandler::servableFile(const QString& path) const {
  if (workFolder_.isEmpty() || !path.startsWith('/')) return {};
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty() || !canonical.startsWith(workFolder_)) return {};
  return QFileInfo(canonical).isFile() ? canonical : QString();
}

void MessageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  if (job->requestMethod() != "GET") {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QUrl url = job->requestUrl();
  if (url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == documentUrl_) {
    auto* buffer = new QBuffer(job);  // the job owns it
    buffer->setData(html_);
    job->reply("text/html;charset=utf-8", buffer);
    return;
  }
  const QString file = servableFile(url.path(QUrl::FullyDecoded));
  if (file.isEmpty()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* device = new QFile(file, job);
  if (!device->open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    return;
  }
  job->reply(QMimeDatabase().mimeTypeForFile(file).name().toUtf8(), device);
}

}  // namespace vellox
