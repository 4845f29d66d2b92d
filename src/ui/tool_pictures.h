#pragma once
// The drawings of the tool bar and the attachments pane, built into the
// program from data/pictures/*.svg.

#include <QPixmap>
#include <QString>

namespace vellox {

// The named drawing ("open", "save", ...) at its own size, sharp on screens
// with `devicePixelRatio`. A null pixmap when there is no such drawing.
QPixmap toolPicture(const QString& name, qreal devicePixelRatio = 1.0);

}  // namespace vellox
