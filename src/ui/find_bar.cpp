/*
 * Builds the find strip and turns its typing, buttons and keys into findRequested signals that
 * carry the text and the page's find flags. Whoever owns the page searches and calls showResult
 * with the match counts. A request with empty text ends the search: it is sent when the strip
 * closes and before a change of the case rule takes effect. Enter searches forward, Shift+Enter
 * searches backward, and Esc closes the strip from the box or from the strip itself.
 */
#include "ui/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "ui/qt_text.h"

namespace vellox {

FindBar::FindBar(const InterfaceStrings& strings, QWidget* parent)
    : QWidget(parent),
      strings_(strings),
      box_(new QLineEdit(this)),
      previous_(new QToolButton(this)),
      next_(new QToolButton(this)),
      matchCase_(new QCheckBox(toQString(strings[UiText::FindMatchCase]), this)),
      count_(new QLabel(this)) {
  setObjectName("findBar");
  box_->setObjectName("findText");
  box_->setClearButtonEnabled(true);
  box_->setMinimumWidth(220);
  // The filter catches Enter and Esc in the box before the line edit handles them.
  box_->installEventFilter(this);
  previous_->setObjectName("findPrevious");
  previous_->setArrowType(Qt::UpArrow);
  previous_->setToolTip(toQString(strings[UiText::FindPrevious]));
  previous_->setAutoRaise(true);
  next_->setObjectName("findNext");
  next_->setArrowType(Qt::DownArrow);
  next_->setToolTip(toQString(strings[UiText::FindNext]));
  next_->setAutoRaise(true);
  matchCase_->setObjectName("findMatchCase");
  count_->setObjectName("findCount");
  auto* close = new QToolButton(this);
  close->setObjectName("findClose");
  close->setText(QStringLiteral("\u2715"));
  close->setAutoRaise(true);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 3, 4, 3);
  layout->setSpacing(6);
  layout->addWidget(new QLabel(toQString(strings[UiText::FindLabel]), this));
  layout->addWidget(box_);
  layout->addWidget(previous_);
  layout->addWidget(next_);
  layout->addWidget(matchCase_);
  layout->addWidget(count_, 1);
  layout->addWidget(close);

  // Typing searches from where the last match was, as one expects of a
  // find-as-you-type box.
  connect(box_, &QLineEdit::textChanged, this, [this] { find(false); });
  connect(next_, &QToolButton::clicked, this, [this] { find(false); });
  connect(previous_, &QToolButton::clicked, this, [this] { find(true); });
  // The page takes the same text again for "next" whatever the case rule
  // says: ending the search first makes the new rule count.
  connect(matchCase_, &QCheckBox::toggled, this, [this] {
    emit findRequested(QString(), {});
    find(false);
  });
  connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
}

void FindBar::open() {
  show();
  box_->setFocus(Qt::ShortcutFocusReason);
  box_->selectAll();
  // When the strip opens with text already in the box, it searches at once so that the count shows
  // again.
  if (!box_->text().isEmpty()) find(false);
}

void FindBar::find(bool backward) {
  QWebEnginePage::FindFlags flags;
  if (backward) flags |= QWebEnginePage::FindBackward;
  if (matchCase_->isChecked()) flags |= QWebEnginePage::FindCaseSensitively;
  // When the box is emptied the count is cleared here, and the empty request sent below ends the
  // page's search.
  if (box_->text().isEmpty()) count_->clear();
  emit findRequested(box_->text(), flags);
}

void FindBar::refresh() {
  if (!box_->text().isEmpty()) find(false);
}

// The second of five matches reads "2/5". No matches shows the no-match text, and an empty box
// shows nothing.
void FindBar::showResult(int active, int matches) {
  if (box_->text().isEmpty())
    count_->clear();
  else if (matches == 0)
    count_->setText(toQString(strings_[UiText::FindNoMatch]));
  else
    count_->setText(QString("%1/%2").arg(active).arg(matches));
}

// Hides the strip, then sends the empty request that ends the page's search, then emits closed to
// tell the owner the strip is gone.
void FindBar::closeBar() {
  hide();
  emit findRequested(QString(), {});
  emit closed();
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    closeBar();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Holding Shift turns Enter into a backward search; returning true keeps the key from
      // reaching the line edit.
      find(key->modifiers() & Qt::ShiftModifier);
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      closeBar();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vellox
