#pragma once
// The vertical line between groups of tool buttons.

#include <QColor>
#include <QWidget>

namespace vellox {

class ToolSeparator : public QWidget {
  Q_OBJECT

 public:
  // Placed at the end of `page`, after its last button.
  explicit ToolSeparator(QWidget* page);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor background_;
  QColor line_{218, 218, 218};
};

}  // namespace vellox
