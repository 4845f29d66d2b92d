#pragma once
// The caption of a tool button: centred, on the button's own background.

#include <QLabel>

namespace vellox {

class ToolLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ToolLabel(const QString& text, QWidget* parent = nullptr);

  void setTextColour(const QColor& colour);
};

}  // namespace vellox
