#include "ui/remote_content_filter.h"

#include <QMetaObject>

#include "ui/message_scheme_handler.h"

namespace vellox {

RemoteContentFilter::RemoteContentFilter(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent) {}

void RemoteContentFilter::reset(bool remoteAllowed) {
  remoteAllowed_ = remoteAllowed;
  blockedSinceReset_ = false;
  ++generation_;
}

void RemoteContentFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QString scheme = info.requestUrl().scheme().toLower();
  if (scheme == QLatin1String(kMessageScheme) || scheme == "data") return;
  const bool remote = scheme == "http" || scheme == "https";
  if (remote && remoteAllowed_) return;
  info.block(true);
  if (remote && !blockedSinceReset_) {
    blockedSinceReset_ = true;
    // Queued, so that the bar is not shown from inside the engine's call; a
    // report that arrives after the next document was loaded is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, generation = generation_] {
          if (generation == generation_) emit remoteContentBlocked();
        },
        Qt::QueuedConnection);
  }
}

}  // namespace vellox
