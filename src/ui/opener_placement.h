#pragma once
// Where a viewer window opened from another one (an attached message) goes:
// a step below and to the right of its opener, so that both show, inside the
// screen's available area. The opener's place travels to the new process in
// its environment, as the new run's first window is placed before anything
// else is read.

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace vellox {

inline constexpr char kOpenerGeometryVariable[] = "VELLOX_OPENER_GEOMETRY";
inline constexpr int kOpenerStep = 32;

// "x,y,width,height", and back; nullopt for anything else.
QString geometryText(const QRect& geometry);
std::optional<QRect> geometryFromText(const QString& text);

// A window of `size` beside `opener`, inside `area`: a step down and right,
// else up and left where the area ends; never larger than the area less a
// step, so that the step always shows.
QRect besideOpener(const QRect& opener, QSize size, const QRect& area);

// Starts `program` with `arguments`, the opener's geometry in its
// environment; true when it started.
bool startDetachedBeside(const QString& program, const QStringList& arguments,
                         const QRect& opener);

// The opener's geometry this process was started with, taken out of the
// environment so that programs it starts in turn do not inherit it. Call
// before any thread starts.
std::optional<QRect> takeOpenerGeometry();

}  // namespace vellox
