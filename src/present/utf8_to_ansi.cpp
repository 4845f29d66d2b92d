/*
 * Passes well-formed UTF-8 through without its byte-order mark and sends any other text to
 * RepairUtf8.
 */
#include "present/utf8_to_ansi.h"

#include "mail/utf8_text.h"

namespace vellox {

bool LooksLikeUtf8(std::string_view text) { return IsValidUtf8(text); }

std::string Utf8ToAnsi(std::string_view bytes) {
  const std::string_view text = WithoutUtf8ByteOrderMark(bytes);
  if (LooksLikeUtf8(text)) return std::string(text);
  return RepairUtf8(text);
}

}  // namespace vellox
