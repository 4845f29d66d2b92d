#include "ui/tool_tab.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/tool_tab_bar.h"

namespace vellox {

ToolTab::ToolTab(const QString& caption, ToolTabBar* bar)
    : QWidget(bar), bar_(bar), caption_(caption), sheet_(new QWidget(bar)) {
  setObjectName(caption);
  QFont tabFont("Calibri");
  tabFont.setPointSize(13);
  setFont(tabFont);
  setCursor(Qt::PointingHandCursor);
  sheet_->setObjectName(caption + "Page");
  sheet_->setAutoFillBackground(true);
  sheet_->hide();
}

int ToolTab::TabIndex() const { return bar_->IndexOf(this); }

bool ToolTab::IsActive() const { return TabIndex() == bar_->ActiveIndex(); }

void ToolTab::SetColours(const QColor& background, const QColor& text) {
  background_ = background;
  text_ = text;
  update();
}

void ToolTab::enterEvent(QEnterEvent* event) {
  // The active tab keeps its colours.
  if (!IsActive()) SetColours(bar_->Colours().Hover, bar_->Colours().HoverText);
  QWidget::enterEvent(event);
}

void ToolTab::leaveEvent(QEvent* event) {
  if (!IsActive()) SetColours(bar_->Colours().Tab, bar_->Colours().TabText);
  QWidget::leaveEvent(event);
}

void ToolTab::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void ToolTab::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (!rect().contains(event->position().toPoint())) return;
  bar_->SetActiveIndex(TabIndex());
  emit clicked();
}

void ToolTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.setPen(text_);
  painter.drawText(rect(), Qt::AlignCenter, caption_);
}

}  // namespace vellox
