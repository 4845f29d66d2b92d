/*
 * Builds the tool bar's picture buttons. Both placements, the large button laid out left to right
 * on a page and the small one filling a panel, first use the private Unplaced constructor, which
 * makes the picture and caption children without geometry. Hover state feeds showColours and
 * paintEvent; a left press and release move the picture by a pixel each, and a release inside the
 * button emits clicked.
 */
#include "ui/tool_button.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

#include "ui/tool_label.h"

namespace vellox {
namespace {

constexpr int kTop = 10;
constexpr int kLabelHeight = 20;
constexpr int kSmallLabelHeight = 15;
constexpr int kSmallLabelLeft = 12;
const QColor kSmallText(78, 78, 78);

}  // namespace

// Walks the page's children in creation order up to self, so the last widget made before it
// decides: one at x=8 that is 60 wide gives 68.
int nextToolLeft(const QWidget* page, const QWidget* self) {
  const QWidget* previous = nullptr;
  for (const QObject* child : page->children()) {
    if (child == self) break;
    if (child->isWidgetType()) previous = static_cast<const QWidget*>(child);
  }
  return previous == nullptr ? 8 : previous->x() + previous->width();
}

ToolButton::ToolButton(const QString& caption, const QPixmap& picture, QWidget* page)
    : ToolButton(caption, picture, page, Unplaced{}) {
  const int left = nextToolLeft(page, this);
  const int height = page->height() - 2 * kTop;
  // With a page 80 high, the button is 60 high; a caption 50 wide gives max(54, 44) = 54.
  const int width = std::max(captionWidth() + 4, height - 16);
  setGeometry(left, kTop, width, height);
  label_->setGeometry(0, height - kLabelHeight, width, kLabelHeight);
  picture_->setGeometry(1, 1, width - 2, height - kLabelHeight - 2);
}

ToolButton* ToolButton::small(const QString& caption, const QPixmap& picture, QWidget* panel) {
  auto* button = new ToolButton(caption, picture, panel, Unplaced{});
  const int width = panel->width() - 4;
  const int height = panel->height() - 4;
  button->setGeometry(1, 0, width, height);
  // A small button keeps one text colour whether lit or not; only its background lights.
  button->normalText_ = button->hoverText_ = kSmallText;
  // The caption is centred vertically: a panel 24 high gives height 20 and a top of (20 - 15) / 2
  // = 2.
  button->label_->setGeometry(kSmallLabelLeft, (height - kSmallLabelHeight) / 2,
                              width - kSmallLabelLeft, kSmallLabelHeight);
  button->picture_->setGeometry(2, 3, 16, 16);
  button->showColours();
  return button;
}

// normal_ is the parent's background colour, so an unlit button blends into its page.
ToolButton::ToolButton(const QString& caption, const QPixmap& picture, QWidget* parent, Unplaced)
    : QWidget(parent),
      picture_(new QLabel(this)),
      label_(new ToolLabel(caption, this)),
      pixmap_(picture),
      normal_(parent->palette().color(parent->backgroundRole())) {
  setObjectName(caption);
  setCursor(Qt::PointingHandCursor);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture_->setPixmap(pixmap_);
  showColours();
}

int ToolButton::captionWidth() const {
  return label_->fontMetrics().horizontalAdvance(label_->text());
}

void ToolButton::showColours() {
  // A disabled button is never lit and takes the palette's disabled text colour.
  const bool lit = hovered_ && isEnabled();
  label_->setTextColour(isEnabled() ? (lit ? hoverText_ : normalText_)
                                    : palette().color(QPalette::Disabled, QPalette::WindowText));
  update();
}

void ToolButton::sink(bool down) {
  picture_->move(picture_->pos() + (down ? QPoint(1, 1) : QPoint(-1, -1)));
}

void ToolButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  showColours();
  QWidget::enterEvent(event);
}

void ToolButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  showColours();
  QWidget::leaveEvent(event);
}

void ToolButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  sink(true);
}

void ToolButton::mouseReleaseEvent(QMouseEvent* event) {
  // pressed_ pairs each release with its press, so the picture always moves back.
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  sink(false);
  // A release outside the button still raises the picture but emits nothing.
  if (rect().contains(event->position().toPoint())) emit clicked();
}

void ToolButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), hovered_ && isEnabled() ? hover_ : normal_);
}

void ToolButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A disabled command shows a faded picture and takes no hover.
    QStyleOption option;
    option.initFrom(this);
    // The faded picture is made from the kept pixmap_, so enabling again brings back the
    // full-colour picture.
    picture_->setPixmap(isEnabled() ? pixmap_
                                    : style()->generatedIconPixmap(QIcon::Disabled, pixmap_, &option));
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    showColours();
  }
  QWidget::changeEvent(event);
}

}  // namespace vellox
