#include "ui/header_block.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

#include "ui/qt_text.h"

namespace vellox {
namespace {

constexpr int kCaptionLeft = 8;
constexpr int kFirstRowTop = 8;
constexpr int kRowPitch = 18;
constexpr int kFieldHeight = 17;
constexpr int kBaseHeight = 65;          // From, To and Subject
constexpr int kSubjectFromBottom = 21;   // the subject row keeps to the bottom edge
constexpr int kAddressWidth = 609;
constexpr int kDateWidth = 113;
constexpr int kDateCaptionGap = 38;      // from the date caption to its field
constexpr int kRightMargin = 5;
constexpr int kCaptionGap = 10;          // between the widest caption and the values
const QColor kCaptionColour(78, 78, 78);
const QColor kLineColour(218, 218, 218);

}  // namespace

HeaderBlock::HeaderBlock(const InterfaceStrings& strings, QWidget* parent) : QWidget(parent) {
  setObjectName("headerBlock");
  setAutoFillBackground(true);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  from_ = makeRow(strings[UiText::From], "from");
  to_ = makeRow(strings[UiText::To], "to");
  cc_ = makeRow(strings[UiText::Cc], "cc");
  bcc_ = makeRow(strings[UiText::Bcc], "bcc");
  subject_ = makeRow(strings[UiText::Subject], "subject");
  date_ = makeRow(strings[UiText::Date], "date");
  date_.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  arrange();
}

HeaderBlock::Row HeaderBlock::makeRow(const std::string& caption, const char* name) {
  Row row{new QLabel(toQString(caption), this), new QLineEdit(this)};
  QPalette captionColours = row.caption->palette();
  captionColours.setColor(QPalette::WindowText, kCaptionColour);
  row.caption->setPalette(captionColours);
  row.caption->setObjectName(QString(name) + "Caption");

  row.value->setObjectName(name);
  row.value->setReadOnly(true);
  row.value->setFrame(false);
  // Selectable with the mouse, but not a stop of the Tab key.
  row.value->setFocusPolicy(Qt::ClickFocus);
  row.value->setTextMargins(0, 0, 0, 0);
  row.value->setContentsMargins(0, 0, 0, 0);
  QPalette valueColours = row.value->palette();
  valueColours.setColor(QPalette::Base, palette().color(QPalette::Button));
  row.value->setPalette(valueColours);
  return row;
}

void HeaderBlock::setTexts(const HeaderTexts& texts) {
  const auto set = [](const Row& row, const std::string& text) {
    row.value->setText(toQString(text));
    row.value->setCursorPosition(0);  // long values show their start
  };
  set(from_, texts.From);
  set(to_, texts.To);
  set(cc_, texts.Cc);
  set(bcc_, texts.Bcc);
  set(subject_, texts.Subject);
  set(date_, texts.Date);
  arrange();
}

void HeaderBlock::arrange() {
  const bool showCc = !cc_.value->text().isEmpty();
  const bool showBcc = !bcc_.value->text().isEmpty();
  const int extraRows = int(showCc) + int(showBcc);
  setFixedHeight(kBaseHeight + extraRows * kRowPitch);

  const int ccTop = kFirstRowTop + 2 * kRowPitch;
  const int tops[] = {kFirstRowTop, kFirstRowTop + kRowPitch, ccTop,
                      showCc ? ccTop + kRowPitch : ccTop};
  const Row* rows[] = {&from_, &to_, &cc_, &bcc_};
  for (int i = 0; i < 4; ++i) {
    rows[i]->caption->adjustSize();
    rows[i]->caption->move(kCaptionLeft, tops[i] + 1);
    rows[i]->value->move(rows[i]->value->x(), tops[i]);
  }
  cc_.caption->setVisible(showCc);
  cc_.value->setVisible(showCc);
  bcc_.caption->setVisible(showBcc);
  bcc_.value->setVisible(showBcc);
  subject_.caption->adjustSize();
  date_.caption->adjustSize();

  valueColumn_ = 0;
  const auto widen = [this](const Row& row) {
    valueColumn_ = std::max(valueColumn_, kCaptionLeft + row.caption->width() + kCaptionGap);
  };
  widen(from_);
  widen(to_);
  widen(subject_);
  if (showCc) widen(cc_);
  if (showBcc) widen(bcc_);
  placeRows();
}

void HeaderBlock::placeRows() {
  const int subjectTop = height() - kSubjectFromBottom;
  subject_.caption->move(kCaptionLeft, subjectTop + 1);
  subject_.value->setGeometry(valueColumn_, subjectTop,
                              std::max(0, width() - 7 - valueColumn_), kFieldHeight);

  // The date is as wide as its text needs, never narrower than the design.
  const int dateWidth = std::max(
      kDateWidth, date_.value->fontMetrics().horizontalAdvance(date_.value->text()) + 8);
  const int dateLeft = width() - kRightMargin - dateWidth;
  date_.value->setGeometry(dateLeft, kFirstRowTop, dateWidth, kFieldHeight);
  date_.caption->move(dateLeft - kDateCaptionGap, kFirstRowTop + 1);

  // Address rows stop short of the date's caption when the window is narrow.
  const int addressWidth =
      std::max(0, std::min(kAddressWidth, date_.caption->x() - 8 - valueColumn_));
  for (const Row* row : {&from_, &to_, &cc_, &bcc_})
    row->value->setGeometry(valueColumn_, row->value->y(), addressWidth, kFieldHeight);
}

void HeaderBlock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeRows();
}

void HeaderBlock::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(0, height() - 1, width(), 1, kLineColour);
}

}  // namespace vellox
