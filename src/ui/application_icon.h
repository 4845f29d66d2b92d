#pragma once
// The program's icon, drawn once as data/icons/vellox.svg: the window's, the
// task bar's and the about window's picture, the scalable icon installed for
// the desktop, and the source of its PNG sizes.

#include <QIcon>
#include <QImage>

#include <array>

namespace vellox {

// The sizes the desktop's icon theme gets, in pixels.
inline constexpr std::array<int, 8> kApplicationIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The drawing (by default the one built into the program) at `size` x
// `size` pixels; a null image when it cannot be drawn.
QImage applicationIconImage(int size, const QString& svg = QStringLiteral(":/icons/vellox.svg"));

// Every size of kApplicationIconSizes in one icon.
QIcon applicationIcon();

}  // namespace vellox
