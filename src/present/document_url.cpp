/*
 * Percent-encodes a name byte by byte. Builds a work-folder path's address under the document
 * scheme by encoding each "/"-separated segment and keeping the slashes.
 */
#include "present/document_url.h"

namespace vellox {

std::string UrlPathSegment(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                       byte == '_' || byte == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      // Each other byte becomes "%" and two uppercase hex digits: "#" gives "%23", and each byte
      // of a multibyte UTF-8 character is encoded on its own.
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string DocumentFileUrl(std::string_view path) {
  std::string url(kDocumentScheme);
  url += ':';
  size_t start = 0;
  // "<=" gives a final empty segment after a trailing slash, so "a/b/" becomes "vellox:a/b/", and
  // an empty path gives "vellox:".
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    url += UrlPathSegment(path.substr(start, slash - start));
    if (slash < path.size()) url += '/';
    start = slash + 1;
  }
  return url;
}

}  // namespace vellox
