#pragma once
// Turns SIGTERM (sent by the updater before it replaces the program) into an
// ordinary event of the event loop, so the window closes the normal way.

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace vellox {

class TerminationSignal : public QObject {
  Q_OBJECT

 public:
  // Installs the handler; only one object may exist at a time.
  explicit TerminationSignal(QObject* parent = nullptr);
  // Puts back the handler that was there before.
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
