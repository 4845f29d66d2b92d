#pragma once
// One iconv conversion descriptor from a named charset to UTF-8, owned.
// A descriptor carries shift state, so it is not shared between threads:
// its owner serialises the calls.

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace vellox {

class IconvToUtf8 {
 public:
  // nullopt when iconv knows no such charset.
  static std::optional<IconvToUtf8> Open(const std::string& charset);

  IconvToUtf8(IconvToUtf8&& other) noexcept;
  IconvToUtf8& operator=(IconvToUtf8&& other) noexcept;
  IconvToUtf8(const IconvToUtf8&) = delete;
  IconvToUtf8& operator=(const IconvToUtf8&) = delete;
  ~IconvToUtf8();

  // Converts a whole text from a fresh initial state and appends it to out.
  // Each undecodable unit (and an incomplete tail) becomes one U+FFFD; `unit`
  // is how many bytes to step over then (2 for UTF-16, 4 for UTF-32), so
  // the rest of a fixed-width text stays aligned.
  void Convert(std::string_view bytes, std::string& out, size_t unit = 1);

 private:
  explicit IconvToUtf8(iconv_t cd) : cd_(cd) {}
  iconv_t cd_;
};

}  // namespace vellox
