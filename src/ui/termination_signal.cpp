/*
 * Turns SIGTERM, SIGINT and SIGHUP into the received signal of an event-loop object through a
 * pipe. The handler writes one byte to the write end, kept in a global it can reach. A notifier on
 * the read end wakes the loop, and drain empties the pipe and emits received. The constructor
 * makes the pipe before installing handlers; the destructor restores the earlier handlers before
 * it clears the global and closes the pipe.
 */
#include "ui/termination_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <iterator>
#include <cerrno>

namespace vellox {
namespace {

// The handler may only touch what is async-signal-safe: one write to a pipe.
std::atomic<int> gWriteEnd{-1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction gPrevious[std::size(kSignals)] {};

void onTerminate(int) {
  // errno is saved and put back so the interrupted code never sees a value left by write.
  const int saved = errno;
  const char byte = 1;
  const int fd = gWriteEnd.load();
  if (fd >= 0) {
    const ssize_t written = write(fd, &byte, 1);
    static_cast<void>(written);  // a full pipe already holds a wake-up
  }
  errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
  int ends[2];
  // If the pipe cannot be made, no handler is installed and readEnd_ stays -1, which the
  // destructor checks.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  gWriteEnd = writeEnd_;
  notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignal::drain);

  struct sigaction action {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
}

TerminationSignal::~TerminationSignal() {
  if (readEnd_ < 0) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  gWriteEnd = -1;
  notifier_.reset();  // before the descriptor it watches is closed
  close(readEnd_);
  close(writeEnd_);
}

// The non-blocking read end makes the loop stop once the pipe is empty, so several signals give
// one emission.
void TerminationSignal::drain() {
  char bytes[16];
  while (read(readEnd_, bytes, sizeof bytes) > 0) {
  }
  emit received();
}

}  // namespace vellox
