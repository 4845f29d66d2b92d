#pragma once
// The strip above the message that says remote content was held back and
// offers to show it for this message.

#include <QFrame>

#include "present/interface_strings.h"

class QPushButton;

namespace vellox {

class RemoteContentBar : public QFrame {
  Q_OBJECT

 public:
  RemoteContentBar(const InterfaceStrings& strings, QWidget* parent = nullptr);

  QPushButton* showButton() const { return button_; }

 signals:
  void showRemoteContentRequested();

 private:
  QPushButton* button_;
};

}  // namespace vellox
