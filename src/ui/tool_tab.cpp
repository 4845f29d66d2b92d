#include "ui/tool_tab.h"

#include <QMouseEvent>
#include <QPainter>

namespace vellox {

ToolTab::ToolTab(const QString& caption, QWidget* bar)
    : QWidget(bar), caption_(caption), sheet_(new QWidget(bar)) {
  setObjectName(caption);
  QFont tabFont("Calibri");
  tabFont.setPointSize(13);
  setFont(tabFont);
  setCursor(Qt::PointingHandCursor);
  sheet_->setObjectName(caption + "Page");
  sheet_->setAutoFillBackground(true);
  sheet_->hide();
}

void ToolTab::SetLook(const Look& look) {
  look_ = look;
  update();
}

QColor ToolTab::Background() const { return Lit() ? look_.HoverBackground : look_.Background; }

QColor ToolTab::TextColour() const { return Lit() ? look_.HoverText : look_.Text; }

void ToolTab::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void ToolTab::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void ToolTab::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void ToolTab::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (rect().contains(event->position().toPoint())) emit clicked();
}

void ToolTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Background());
  painter.setPen(TextColour());
  painter.drawText(rect(), Qt::AlignCenter, caption_);
}

}  // namespace vellox
