#pragma once
// For the window start-up benchmark: when the message has been painted for
// the first time (the view's load end), print the wall-clock time in
// nanoseconds since the epoch on stdout and quit, so that the script that
// started the viewer can subtract its own start time.

#include <time.h>

#include <QApplication>

#include <cstdio>

#include "ui/main_window.h"
#include "ui/message_view.h"

namespace vellox {

inline void QuitAtFirstPaint(MainWindow& window) {
  QObject::connect(window.view(), &MessageView::documentLoaded, &window, [](bool ok) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%lld %s\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                ok ? "ok" : "failed");
    std::fflush(stdout);
    QApplication::exit(ok ? 0 : 1);
  });
}

}  // namespace vellox
