// The encodings that need no iconv: they sit on the hot paths (every header
// line, every body line of a part without a usable charset).

#include "mail/text_encodings.h"
#include "mail/utf8_text.h"

namespace vellox {

std::string FallbackEncoding::ToUtf8(std::string_view bytes) const {
  if (IsValidUtf8(bytes)) return std::string(WithoutUtf8ByteOrderMark(bytes));
  return Windows1252ToUtf8(bytes);
}

std::string FallbackEncoding::TakeUtf8(std::string bytes) const {
  if (!IsValidUtf8(bytes)) return Windows1252ToUtf8(bytes);
  bytes.erase(0, bytes.size() - WithoutUtf8ByteOrderMark(bytes).size());
  return bytes;
}

std::string Windows1252Encoding::ToUtf8(std::string_view bytes) const {
  return Windows1252ToUtf8(bytes);
}

std::string Utf8Encoding::ToUtf8(std::string_view bytes) const {
  bytes = WithoutUtf8ByteOrderMark(bytes);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return RepairUtf8(bytes);
}

std::string Utf8Encoding::TakeUtf8(std::string bytes) const {
  bytes.erase(0, bytes.size() - WithoutUtf8ByteOrderMark(bytes).size());
  if (IsValidUtf8(bytes)) return bytes;
  return RepairUtf8(bytes);
}

}  // namespace vellox
