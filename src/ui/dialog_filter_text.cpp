/*
 * Turns bar-separated label and pattern pairs into the text Qt's file dialogs take for name
 * filters, one pair at a time.
 */
#include "ui/dialog_filter_text.h"

#include <QRegularExpression>
#include <QStringList>

#include "ui/qt_text.h"

namespace vellox {

QString qtDialogFilter(std::string_view filter) {
  const QStringList parts = toQString(filter).split('|');
  QStringList entries;
  // Steps two parts at a time, so a last label with no patterns is dropped. "Text
  // (*.txt)|*.txt;*.*" gives "Text (*.txt *)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    label.remove(QRegularExpression(R"(\s*\([^)]*\))"));
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == "*.*") pattern = "*";
    }
    entries << QString("%1 (%2)").arg(label.trimmed(), patterns.join(' '));
  }
  return entries.join(";;");
}

}  // namespace vellox
