/*
 * Renders a named SVG from the program's resources into a transparent pixmap.
 */
#include "ui/tool_pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vellox {

QPixmap toolPicture(const QString& name, qreal devicePixelRatio) {
  QSvgRenderer renderer(QString(":/pictures/%1.svg").arg(name));
  if (!renderer.isValid()) return {};
  const QSize size = renderer.defaultSize();
  // At ratio 2.0 a 24x24 drawing fills 48x48 pixels yet lays out as 24x24.
  QPixmap picture(size * devicePixelRatio);
  picture.setDevicePixelRatio(devicePixelRatio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return picture;
}

}  // namespace vellox
