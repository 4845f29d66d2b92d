#pragma once
// Decides which requests of the message view may leave the program: our own
// scheme and data: always, http and https only once remote content is allowed
// for the message, nothing else ever (file:, ftp:, ws:, ...).

#include <QWebEngineUrlRequestInterceptor>

namespace vellox {

class RemoteContentFilter : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT

 public:
  explicit RemoteContentFilter(QObject* parent = nullptr);

  // For each new document: whether http and https may be fetched, and the
  // record of blocked requests cleared.
  void reset(bool remoteAllowed);
  void allowRemote() { remoteAllowed_ = true; }
  bool remoteAllowed() const { return remoteAllowed_; }

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 signals:
  // The first http or https request of a document that was blocked.
  void remoteContentBlocked();

 private:
  bool remoteAllowed_ = false;
  bool blockedSinceReset_ = false;
  quint64 generation_ = 0;
};

}  // namespace vellox
