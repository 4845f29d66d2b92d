#pragma once

#include <QObject>

namespace vellox {

// Turns SIGTERM, SIGINT and SIGHUP into a normal end of the event loop, so
// that a session that ends or a `kill` still runs the window's clean-up (the
// download folders). The handler only writes to a pipe; the loop reads it.
class QuitOnSignal : public QObject {
  Q_OBJECT

 public:
  explicit QuitOnSignal(QObject* parent = nullptr);
  ~QuitOnSignal() override;
};

}  // namespace vellox
