/*
 * Turns a window's geometry into "x,y,width,height" text and back, places a new window a step off
 * its opener inside an area, and carries the opener's geometry to a detached child process in an
 * environment variable. startDetachedBeside writes that variable with geometryText; the child
 * reads it once through takeOpenerGeometry, which parses it with geometryFromText and removes it.
 */
#include "ui/opener_placement.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>

namespace vellox {

QString geometryText(const QRect& geometry) {
  return QString("%1,%2,%3,%4")
      .arg(geometry.x())
      .arg(geometry.y())
      .arg(geometry.width())
      .arg(geometry.height());
}

std::optional<QRect> geometryFromText(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 4) return std::nullopt;
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  // A width or height of zero or less is refused: "10,20,0,5" gives nullopt.
  if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
  return QRect(values[0], values[1], values[2], values[3]);
}

QRect besideOpener(const QRect& opener, QSize size, const QRect& area) {
  // The size leaves at least one step of the area free, but never goes below 1x1, even in an area
  // smaller than a step.
  size = size.boundedTo(area.size() - QSize(kOpenerStep, kOpenerStep)).expandedTo(QSize(1, 1));
  QPoint at = opener.topLeft() + QPoint(kOpenerStep, kOpenerStep);
  // Area 0,0 800x600, opener at 700,500, size 300x200: the step gives 732,532; both overrun, so
  // 668,468; clamping then gives 500,400.
  if (at.x() + size.width() > area.x() + area.width()) at.setX(opener.x() - kOpenerStep);
  if (at.y() + size.height() > area.y() + area.height()) at.setY(opener.y() - kOpenerStep);
  // The upper bound is never below the area's start, so a window as wide as the area starts at its
  // left edge.
  at.setX(std::clamp(at.x(), area.x(), std::max(area.x(), area.x() + area.width() - size.width())));
  at.setY(std::clamp(at.y(), area.y(), std::max(area.y(), area.y() + area.height() - size.height())));
  return QRect(at, size);
}

bool startDetachedBeside(const QString& program, const QStringList& arguments,
                         const QRect& opener) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kOpenerGeometryVariable, geometryText(opener));
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessEnvironment(environment);
  return process.startDetached();
}

std::optional<QRect> takeOpenerGeometry() {
  const QString text = qEnvironmentVariable(kOpenerGeometryVariable);
  qunsetenv(kOpenerGeometryVariable);
  return geometryFromText(text);
}

}  // namespace vellox
