/*
 * Derives names from paths and texts by plain work on their characters, without touching the file
 * system.
 */
#include "shared/file_names.h"

namespace vellox {

std::string BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path ending in "/" gives an empty name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileNameWithoutExt(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // "archive.tar.gz" gives "archive.tar", and ".profile" gives an empty name because its only dot
  // comes first.
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string SanitizeFileName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The replacement works byte by byte, and bytes of multi-byte UTF-8 characters are never in the
  // list, so they pass unchanged.
  for (char c : text) {
    switch (c) {
      case '\\': case '/': case '|': out += '_'; break;
      case ':': case '*': case '?': out += ' '; break;
      case '"': out += '\''; break;
      case '<': out += '('; break;
      case '>': out += ')'; break;
      default: out += c;
    }
  }
  return out;
}

std::string QuoteCsvField(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    // Each quote is written twice: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace vellox
