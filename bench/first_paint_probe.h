#pragma once
// For the window start-up benchmark: when the message view has finished
// loading, print on stdout the wall-clock times, in nanoseconds since the
// epoch, of that load end and of the page's first contentful paint (as the
// browser engine recorded it; "-" when it recorded none), then quit, so that
// the script that started the viewer can subtract its own start time.

#include <time.h>

#include <QApplication>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <cstdio>

#include "ui/main_window.h"
#include "ui/message_view.h"

namespace vellox {

// Asks the page for its first contentful paint; a page that finished
// loading before it was painted is asked again a little later (for 2 s).
inline void ReportFirstPaint(MainWindow& window, long long loadEnd, bool ok, int triesLeft) {
  // The page's own scripts are off; the application's world still runs.
  window.view()->page()->runJavaScript(
      "(function () { var e = performance.getEntriesByName('first-contentful-paint')[0];"
      " return e ? String(performance.timeOrigin + e.startTime) : ''; })()",
      QWebEngineScript::ApplicationWorld, [&window, loadEnd, ok, triesLeft](const QVariant& paint) {
        const QString milliseconds = paint.toString();
        if (milliseconds.isEmpty() && triesLeft > 0) {
          QTimer::singleShot(20, &window, [&window, loadEnd, ok, triesLeft] {
            ReportFirstPaint(window, loadEnd, ok, triesLeft - 1);
          });
          return;
        }
        if (milliseconds.isEmpty())
          std::printf("%lld %s -\n", loadEnd, ok ? "ok" : "failed");
        else
          std::printf("%lld %s %lld\n", loadEnd, ok ? "ok" : "failed",
                      static_cast<long long>(milliseconds.toDouble() * 1e6));
        std::fflush(stdout);
        QApplication::exit(ok ? 0 : 1);
      });
}

inline void QuitAtFirstPaint(MainWindow& window) {
  QObject::connect(window.view(), &MessageView::documentLoaded, &window, [&window](bool ok) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    ReportFirstPaint(window, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, ok,
                     100);
  });
}

}  // namespace vellox
