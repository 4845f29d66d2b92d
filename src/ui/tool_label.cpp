/*
 * The caption label has a fixed font, centred text and a see-through background; the button sets
 * its colour through the palette.
 */
#include "ui/tool_label.h"

namespace vellox {

ToolLabel::ToolLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  QFont caption("Calibri");
  caption.setPointSize(10);
  setFont(caption);
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TranslucentBackground);
  // The button takes every click, wherever it lands.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToolLabel::setTextColour(const QColor& colour) {
  // Only WindowText changes, on a copy of the palette, so the other roles stay as they were.
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, colour);
  setPalette(colours);
}

}  // namespace vellox
