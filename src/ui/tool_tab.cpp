/*
 * A tab paints its caption over the colours of the Look the bar gives it. It owns a hidden page
 * that the bar shows while the tab is active. Hovering repaints it, and clicked fires when a left
 * press is released inside.
 */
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

void ToolTab::setLook(const Look& look) {
  look_ = look;
  update();
}

QColor ToolTab::background() const { return lit() ? look_.hoverBackground : look_.background; }

QColor ToolTab::textColour() const { return lit() ? look_.hoverText : look_.text; }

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
  // A press of any other button clears pressed_, so the next left release emits nothing.
  pressed_ = event->button() == Qt::LeftButton;
}

void ToolTab::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (rect().contains(event->position().toPoint())) emit clicked();
}

void ToolTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background());
  painter.setPen(textColour());
  painter.drawText(rect(), Qt::AlignCenter, caption_);
}

}  // namespace vellox
