/*
 * Turns termination signals into the Qt event loop's normal quit by the self-pipe method. The
 * handler writes one byte to a non-blocking pipe. A QSocketNotifier on the read end wakes the
 * loop, which drains the pipe and calls quit. The destructor restores default handling before
 * closing the pipe.
 */
#include "updater/quit_on_signal.h"

#include <fcntl.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace vellox {
namespace {

int pipeEnds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void WriteToPipe(int) {
  // errno is saved and restored because write may change it while the interrupted code is between
  // a call and its errno check.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = write(pipeEnds[1], &byte, 1);
  errno = saved;
}

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {
  // Without a pipe no handlers are installed, and the signals keep their default effect.
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [] {
    char bytes[16];
    // The read end is non-blocking, so draining stops when the pipe is empty; several signals in a
    // row still lead to one quit.
    while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = WriteToPipe;
  sigemptyset(&action.sa_mask);
  // With SA_RESTART, system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (const int signal : kSignals) sigaction(signal, &action, nullptr);
  for (int& end : pipeEnds) {
    if (end >= 0) close(end);
    end = -1;
  }
}

}  // namespace vellox
