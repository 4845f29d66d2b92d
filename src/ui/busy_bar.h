#pragma once
// The strip above the message while a print, preview or export is being
// made: what is being done, a moving bar, and a button (or Esc) that
// cancels it. The window stays usable meanwhile.

#include <QFrame>

#include "present/interface_strings.h"

class QPushButton;

namespace vellox {

class BusyBar : public QFrame {
  Q_OBJECT

 public:
  BusyBar(const InterfaceStrings& strings, QWidget* parent = nullptr);

  QPushButton* cancelButton() const { return cancel_; }

 signals:
  void cancelRequested();

 private:
  QPushButton* cancel_;
};

}  // namespace vellox
