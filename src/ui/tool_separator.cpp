/*
 * A 9-pixel strip placed after the page's last widget, painted in the page's background with a
 * 2-pixel line at x=4.
 */
#include "ui/tool_separator.h"

#include <QPainter>

#include "ui/tool_button.h"

namespace vellox {
namespace {

constexpr int kTop = 7;
constexpr int kWidth = 9;
constexpr int kLineLeft = 4;
constexpr int kLineWidth = 2;

}  // namespace

ToolSeparator::ToolSeparator(QWidget* page)
    : QWidget(page), background_(page->palette().color(page->backgroundRole())) {
  // The kTop margin is kept above and below: a page 80 high gives a separator 66 high.
  setGeometry(nextToolLeft(page, this), kTop, kWidth, page->height() - 2 * kTop);
}

void ToolSeparator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  painter.fillRect(kLineLeft, 0, kLineWidth, height(), line_);
}

}  // namespace vellox
