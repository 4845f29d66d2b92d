/*
 * Asks the font system which installed family each generic name resolves to, then gives the page's
 * standard, sans-serif, serif and fixed fonts those families, so text without a font of its own
 * shows in sans-serif.
 */
#include "ui/message_fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QWebEngineSettings>

namespace vellox {

QString resolvedFamily(const QString& generic) {
  QFont font(generic);
  // Any name other than serif or monospace gets the sans-serif hint.
  font.setStyleHint(generic == "serif"       ? QFont::Serif
                    : generic == "monospace" ? QFont::Monospace
                                             : QFont::SansSerif);
  // QFontInfo reports the family the match actually chose, not the generic name that was asked
  // for.
  return QFontInfo(font).family();
}

void setMessageFonts(QWebEngineSettings* settings) {
  const QString sans = resolvedFamily("sans-serif");
  settings->setFontFamily(QWebEngineSettings::StandardFont, sans);
  settings->setFontFamily(QWebEngineSettings::SansSerifFont, sans);
  settings->setFontFamily(QWebEngineSettings::SerifFont, resolvedFamily("serif"));
  settings->setFontFamily(QWebEngineSettings::FixedFont, resolvedFamily("monospace"));
}

}  // namespace vellox
