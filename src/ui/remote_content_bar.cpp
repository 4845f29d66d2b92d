/*
 * Builds the strip that says remote content was blocked: a label that takes the spare width and a
 * button whose click is passed straight on as showRemoteContentRequested. The frame fills its own
 * background from its palette, so the colours set here show behind both widgets.
 */
#include "ui/remote_content_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/qt_text.h"

namespace vellox {

RemoteContentBar::RemoteContentBar(const InterfaceStrings& strings, QWidget* parent)
    : QFrame(parent), button_(new QPushButton(toQString(strings[UiText::ShowRemoteContent]), this)) {
  setObjectName("remoteContentBar");
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(255, 244, 206));
  colours.setColor(QPalette::WindowText, QColor(78, 78, 78));
  setPalette(colours);

  auto* text = new QLabel(toQString(strings[UiText::RemoteContentBlocked]), this);
  button_->setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 3, 8, 3);
  layout->addWidget(text, 1);
  layout->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, &RemoteContentBar::showRemoteContentRequested);
}

}  // namespace vellox
