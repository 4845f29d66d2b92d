#pragma once
// Serves the message view's document and the pictures of the current work
// folder under a URL scheme of our own; nothing else can be fetched through it.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <string_view>

#include "present/message_document.h"

namespace vellox {

inline constexpr char kMessageScheme[] = "vellox";
// The document refers to its pictures under this scheme.
static_assert(std::string_view(kMessageScheme) == kDocumentScheme);

// Declares the scheme to the browser engine: must run before the
// QApplication is made.
void registerMessageScheme();

class MessageSchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  explicit MessageSchemeHandler(QObject* parent = nullptr);

  // Makes `html` (UTF-8) the document and `workFolder` the one folder whose
  // files may be served; returns the document's address, new for every call
  // so that no cache can give back an earlier message.
  QUrl setDocument(QByteArray html, const QString& workFolder);

  // The current document's address.
  QUrl documentUrl() const { return documentUrl_; }
  // The same document with something filled in since (a signature's
  // status): served at the same address from now on.
  void replaceDocument(QByteArray html) { html_ = std::move(html); }

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  // The file's canonical path when it lies inside the work folder (links
  // resolved on both sides), else "".
  QString servableFile(const QString& path) const;

  QByteArray html_;
  QString workFolder_;  // canonical, ends with "/"; "" when nothing may be served
  QUrl documentUrl_;
  quint64 generation_ = 0;
};

}  // namespace vellox
