#include "ui/header_block.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "ui/qt_text.h"

namespace vellox {
namespace {

constexpr int kMargin = 8;
constexpr int kRowGap = 3;
constexpr int kCaptionGap = 10;  // between the widest caption and the values
constexpr int kFontPixels = 12;
constexpr int kSubjectPixels = 16;

// The captions are softer than the values but stay readable on any theme:
// the theme's text colour, a little towards its background.
QColor captionColour(const QPalette& palette) {
  const QColor text = palette.color(QPalette::WindowText);
  const QColor back = palette.color(QPalette::Window);
  constexpr double kText = 0.72;
  return QColor::fromRgbF(static_cast<float>(text.redF() * kText + back.redF() * (1 - kText)),
                          static_cast<float>(text.greenF() * kText + back.greenF() * (1 - kText)),
                          static_cast<float>(text.blueF() * kText + back.blueF() * (1 - kText)));
}

bool hasRightToLeft(const QString& text) {
  for (const QChar c : text) {
    const QChar::Direction direction = c.direction();
    if (direction == QChar::DirR || direction == QChar::DirAL) return true;
  }
  return false;
}

// A value or an address with right-to-left letters (Hebrew, Arabic) is set
// apart as a bidi isolate: it reads in its own direction without pulling its
// neighbours (the address after a name, the next entry of the list) into
// it, and the row stays left to right, beside its caption.
QString isolated(const QString& text) {
  return hasRightToLeft(text) ? QChar(0x2068) + text + QChar(0x2069) : text;
}

}  // namespace

HeaderBlock::HeaderBlock(const InterfaceStrings& strings, QWidget* parent)
    : QWidget(parent), strings_(strings), grid_(new QGridLayout(this)) {
  setObjectName("headerBlock");
  setAutoFillBackground(true);
  QFont small = font();
  small.setPixelSize(kFontPixels);
  setFont(small);

  grid_->setContentsMargins(kMargin, kMargin - 2, kMargin, kMargin - 2);
  grid_->setHorizontalSpacing(kCaptionGap);
  grid_->setVerticalSpacing(kRowGap);
  grid_->setColumnStretch(1, 1);

  from_ = makeRow(strings[UiText::From], "from", 0);
  replyTo_ = makeRow(strings[UiText::ReplyTo], "replyTo", 1);
  to_ = makeRow(strings[UiText::To], "to", 2);
  cc_ = makeRow(strings[UiText::Cc], "cc", 3);
  bcc_ = makeRow(strings[UiText::Bcc], "bcc", 4);
  subject_ = makeRow(strings[UiText::Subject], "subject", 5);

  // The date stands at the right of the first row and never wraps.
  rows_.push_back(std::make_unique<Row>(
      Row{new QLabel(toQString(strings[UiText::Date]), this), new QLabel(this), {}}));
  date_ = rows_.back().get();
  date_->caption->setObjectName("dateCaption");
  date_->value->setObjectName("date");
  date_->value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  date_->value->setTextFormat(Qt::PlainText);
  grid_->addWidget(date_->caption, 0, 2, Qt::AlignTop);
  grid_->addWidget(date_->value, 0, 3, Qt::AlignTop | Qt::AlignRight);

  // The subject is what a person reads first.
  QFont prominent = font();
  prominent.setPixelSize(kSubjectPixels);
  prominent.setBold(true);
  subject_->value->setFont(prominent);
  applyColours();
  setRows({});
}

void HeaderBlock::applyColours() {
  const QColor caption = captionColour(palette());
  for (const std::unique_ptr<Row>& row : rows_) {
    QPalette colours = row->caption->palette();
    colours.setColor(QPalette::WindowText, caption);
    row->caption->setPalette(colours);
  }
}

void HeaderBlock::changeEvent(QEvent* event) {
  // A new theme, light or dark: the captions follow it.
  if (event->type() == QEvent::PaletteChange) applyColours();
  QWidget::changeEvent(event);
}

HeaderBlock::Row* HeaderBlock::makeRow(const std::string& caption, const QString& name,
                                       int line) {
  rows_.push_back(
      std::make_unique<Row>(Row{new QLabel(toQString(caption), this), new QLabel(this), {}}));
  Row* row = rows_.back().get();
  row->caption->setObjectName(name + "Caption");

  row->value->setObjectName(name);
  row->value->setWordWrap(true);
  // Rich text only for the "and n more" link; the message's texts are escaped.
  row->value->setTextFormat(Qt::RichText);
  row->value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
  row->value->setFocusPolicy(Qt::ClickFocus);  // selectable, but no stop of the Tab key
  row->value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Left means left, whatever direction a value's text reads in.
  row->value->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
  connect(row->value, &QLabel::linkActivated, this, [this, row] {
    row->unfolded = true;
    showEntries(*row);
  });
  const int span = line == 0 ? 1 : 3;  // the first row leaves room for the date
  grid_->addWidget(row->caption, line, 0, Qt::AlignTop);
  grid_->addWidget(row->value, line, 1, 1, span);
  return row;
}

QLabel* HeaderBlock::value(const QString& name) const { return findChild<QLabel*>(name); }

QLabel* HeaderBlock::caption(const QString& name) const {
  return findChild<QLabel*>(name + "Caption");
}

void HeaderBlock::setText(Row& row, const std::string& text) {
  row.entries.clear();
  row.value->setText(isolated(toQString(text)).toHtmlEscaped());
  row.caption->setVisible(!text.empty());
  row.value->setVisible(!text.empty());
}

void HeaderBlock::setEntries(Row& row, std::vector<std::string> entries) {
  row.entries = std::move(entries);
  row.unfolded = false;
  showEntries(row);
}

void HeaderBlock::showEntries(Row& row) {
  const int count = static_cast<int>(row.entries.size());
  const int shown = row.unfolded ? count : std::min(count, kFoldAfter);
  QStringList texts;
  for (int i = 0; i < shown; ++i) texts << isolated(toQString(row.entries[i])).toHtmlEscaped();
  QString html = texts.join(", ");
  if (shown < count) {
    html += QStringLiteral(" <a href=\"#more\">%1</a>")
                .arg(toQString(WithNumber(strings_[UiText::MoreAddresses], count - shown))
                         .toHtmlEscaped());
  }
  row.value->setText(html);
  row.caption->setVisible(count > 0);
  row.value->setVisible(count > 0);
}

void HeaderBlock::setRows(const HeaderRows& rows) {
  setText(*from_, rows.From);
  setEntries(*replyTo_, rows.ReplyTo);
  setEntries(*to_, rows.To);
  setEntries(*cc_, rows.Cc);
  setEntries(*bcc_, rows.Bcc);
  setText(*subject_, rows.Subject);
  date_->value->setText(toQString(rows.Date));
  date_->caption->setVisible(!rows.Date.empty());
  date_->value->setVisible(!rows.Date.empty());
  // A message without any field (a page, a text file, an empty window) has
  // no header block at all.
  const bool any = !rows.From.empty() || !rows.ReplyTo.empty() || !rows.To.empty() ||
                   !rows.Cc.empty() || !rows.Bcc.empty() || !rows.Subject.empty() ||
                   !rows.Date.empty();
  setVisible(any);
}

void HeaderBlock::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(0, height() - 1, width(), 1, palette().color(QPalette::Mid));
}

}  // namespace vellox
