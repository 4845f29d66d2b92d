/*
 * Builds the busy strip as one row: a label, an endless moving bar and a cancel button. The button
 * and the Esc key both lead to the single cancelRequested signal.
 */
#include "ui/busy_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "ui/qt_text.h"

namespace vellox {

BusyBar::BusyBar(const InterfaceStrings& strings, QWidget* parent)
    : QFrame(parent), cancel_(new QPushButton(toQString(strings[UiText::CancelButton]), this)) {
  setObjectName("busyBar");
  auto* text = new QLabel(toQString(strings[UiText::PreparingDocument]), this);
  // No range: the engine tells nothing of how far it is.
  auto* progress = new QProgressBar(this);
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setMaximumWidth(160);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 3, 8, 3);
  layout->addWidget(text, 1);
  layout->addWidget(progress);
  layout->addWidget(cancel_);
  connect(cancel_, &QPushButton::clicked, this, &BusyBar::cancelRequested);
  // Esc is matched anywhere in the window, so the handler checks that the strip is shown and a
  // hidden bar asks for no cancel.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    if (isVisible()) emit cancelRequested();
  });
}

}  // namespace vellox
