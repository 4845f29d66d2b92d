#pragma once
// Turns the termination signals (SIGTERM at logout or shutdown, from kill or
// from the updater before it replaces the program; SIGINT; SIGHUP when the
// terminal goes) into an ordinary event of the event loop.

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace vellox {

class TerminationSignal : public QObject {
  Q_OBJECT

 public:
  // Installs the handler; only one object may exist at a time.
  explicit TerminationSignal(QObject* parent = nullptr);
  // Puts back the handlers that were there before.
  ~TerminationSignal() override;

 signals:
  void received();

 private:
  void drain();

  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vellox
