#pragma once
// The fonts a message falls back on. The browser engine's own default is a
// serif face, which a mail without a font of its own (and one naming a
// Windows font this system lacks) then shows in; mail clients show such
// text in a sans-serif face. Windows' common fonts reach their metric twins
// (Arial: Liberation Sans, Calibri: Carlito...) through the aliases
// fontconfig ships, once those font packages are installed.

#include <QString>

class QWebEngineSettings;

namespace vellox {

// The installed family the desktop's font configuration gives for a generic
// name ("sans-serif", "serif", "monospace").
QString resolvedFamily(const QString& generic);

// Standard and sans-serif text in the sans-serif family, serif and fixed
// text in theirs.
void setMessageFonts(QWebEngineSettings* settings);

}  // namespace vellox
