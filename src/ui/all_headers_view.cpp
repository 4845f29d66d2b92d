#include "ui/all_headers_view.h"

#include <algorithm>
#include <cmath>

#include "ui/qt_text.h"

namespace vellox {

AllHeadersView::AllHeadersView(QWidget* parent) : QTextBrowser(parent) {
  setObjectName("allHeaders");
  setOpenLinks(false);
  setReadOnly(true);
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The window's colour, as the header rows it stands for: apart from the
  // message's page below it, in a light theme and a dark one.
  QPalette colours = palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::Window));
  colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
  setPalette(colours);
}

void AllHeadersView::setFields(const std::vector<HeaderField>& fields) {
  fields_ = fields;
  // Names bold in the palette's own text colour, values as they read; a
  // right-to-left value keeps its own direction beside its name.
  QString html = "<table cellspacing='0' cellpadding='1'>";
  for (const HeaderField& field : fields_)
    html += "<tr><td style='white-space:pre;padding-right:8px;vertical-align:top'><b>" +
            toQString(field.Name).toHtmlEscaped() + ":</b></td><td dir='auto'>" +
            toQString(field.Value).toHtmlEscaped() + "</td></tr>";
  html += "</table>";
  setHtml(html);
  // Laid out at the width it has now, so that its height is known before
  // it is shown; the view lays it out again at any other width.
  document()->setTextWidth(std::max(200, viewport()->width()));
  updateGeometry();
}

void AllHeadersView::resizeEvent(QResizeEvent* event) {
  QTextBrowser::resizeEvent(event);
  updateGeometry();
}

QString AllHeadersView::fieldsText() const {
  QString text;
  for (const HeaderField& field : fields_)
    text += toQString(field.Name) + ": " + toQString(field.Value) + '\n';
  return text;
}

QSize AllHeadersView::sizeHint() const {
  // As high as its rows need, up to a third of the window: the body keeps
  // the rest, and a long list scrolls.
  const int rows = static_cast<int>(std::ceil(document()->size().height())) + 2 * frameWidth() + 6;
  const int most = window() != nullptr ? window()->height() / 3 : 300;
  return {QTextBrowser::sizeHint().width(), std::clamp(rows, 40, std::max(40, most))};
}

}  // namespace vellox
