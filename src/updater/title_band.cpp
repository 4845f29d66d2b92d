/*
 * Draws the updater's logo with QPainter and lays out a coloured band of fixed height that holds
 * the logo and a title label. setTitle sizes the label to its text and places both children again.
 * resizeEvent does the same whenever the band changes size, so positions are computed only in
 * placeContent.
 */
#include "updater/title_band.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vellox {
namespace {

constexpr int kBandHeight = 71;
constexpr int kLogoSize = 32;
constexpr int kGap = 10;

}  // namespace

QPixmap UpdaterLogo() {
  QPixmap pixmap(kLogoSize, kLogoSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // An envelope with a circular arrow over its corner.
  painter.setPen(QPen(QColor(90, 120, 40), 1.5));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(1.5, 6.5, 24, 17), 2, 2);
  painter.drawPolyline(QPolygonF({QPointF(2.5, 8), QPointF(13.5, 16.5), QPointF(24.5, 8)}));
  painter.setPen(QPen(QColor(40, 90, 160), 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  const QRectF ring(17, 17, 13, 13);
  // Angles are in sixteenths of a degree. The arc starts at 100 degrees and sweeps 280, ending at
  // 20 degrees, which leaves an 80-degree opening near the top where the triangular head is drawn.
  painter.drawArc(ring, 100 * 16, 280 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 90, 160));
  QPainterPath head;
  head.moveTo(20.5, 14.5);
  head.lineTo(26.5, 17.5);
  head.lineTo(20.5, 21.5);
  head.closeSubpath();
  painter.drawPath(head);
  return pixmap;
}

TitleBand::TitleBand(QWidget* parent)
    : QFrame(parent), logo_(new QLabel(this)), title_(new QLabel(this)) {
  setObjectName(QStringLiteral("titleBand"));
  setFixedHeight(kBandHeight);
  setAutoFillBackground(true);
  QPalette band = palette();
  // The Window role is the colour that autoFillBackground paints.
  band.setColor(QPalette::Window, QColor(161, 198, 81));
  setPalette(band);

  logo_->setPixmap(UpdaterLogo());
  logo_->setFixedSize(kLogoSize, kLogoSize);

  title_->setObjectName(QStringLiteral("title"));
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  // A pixel size keeps the title's height independent of the screen's dots per inch, inside the
  // 71-pixel band.
  font.setPixelSize(29);
  title_->setFont(font);
  QPalette white = title_->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  title_->setPalette(white);
}

void TitleBand::setTitle(const QString& title) {
  title_->setText(title);
  // adjustSize fits the label's width to the new text; placeContent relies on that width to centre
  // the group.
  title_->adjustSize();
  placeContent();
}

QString TitleBand::title() const { return title_->text(); }

void TitleBand::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  placeContent();
}

// Logo and title centred as one group, the group drawn 10 pixels left of the
// middle.
void TitleBand::placeContent() {
  // Example: content width 400 and title width 200 give free = 400 - 242 = 158; the logo goes to
  // 79 - 10 = 69 and the title to 111.
  const int free = contentsRect().width() - (kLogoSize + kGap + title_->width());
  const int logoLeft = free / 2 - kGap;
  // Centred vertically: (71 - 32) / 2 = 19 on the band.
  logo_->move(logoLeft, (height() - kLogoSize) / 2);
  title_->move(logoLeft + kLogoSize + kGap, (height() - title_->height()) / 2);
}

}  // namespace vellox
