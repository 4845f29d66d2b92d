/*
 * Renders the SVG drawing into square, transparent, antialiased images, and gathers one image for
 * each listed size into a single icon.
 */
#include "ui/application_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace vellox {

QImage applicationIconImage(int size, const QString& svg) {
  QSvgRenderer renderer(svg);
  // An unreadable or missing drawing gives a null image rather than an empty square.
  if (!renderer.isValid()) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return image;
}

QIcon applicationIcon() {
  QIcon icon;
  for (const int size : kApplicationIconSizes)
    icon.addPixmap(QPixmap::fromImage(applicationIconImage(size)));
  return icon;
}

}  // namespace vellox
