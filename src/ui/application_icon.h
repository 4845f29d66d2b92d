#pragma once
// The program's icon, drawn once as data/icons/vellox.svg: the window's and
// the task bar's picture, and the source of the PNG sizes installed for the
// desktop.

#include <QIcon>
#include <QImage>

#include <array>

namespace vellox {

// The sizes the desktop's icon theme gets, in pixels.
inline constexpr std::array<int, 8> kApplicationIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The drawing at `size` x `size` pixels; a null image when it cannot be drawn.
QImage ApplicationIconImage(int size);

// Every size of kApplicationIconSizes in one icon.
QIcon ApplicationIcon();

}  // namespace vellox
