#pragma once
// Texts cross into Qt here: every std::string of the program holds UTF-8.

#include <QString>

#include <string>
#include <string_view>

namespace vellox {

inline QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace vellox
