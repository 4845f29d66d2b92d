#include "mail/header_text.h"

#include "mail/utf8_text.h"

namespace vellox {

std::string HeaderBytesToText(std::string_view raw) {
  if (IsValidUtf8(raw)) return std::string(raw);
  return Windows1252ToUtf8(raw);
}

}  // namespace vellox
