#pragma once
// One iconv conversion descriptor from a named charset to UTF-8, owned.
// A descriptor carries shift state, so it is not shared between threads:
// its owner serialises the calls.

#include <iconv.h>

#include <functional>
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

  // Asked where iconv rejects the bytes at `offset`, with the descriptor's
  // shift state still that of the text before them: appends what they
  // stand for to `out` and returns how many bytes that covers, or returns 0
  // to leave them to the U+FFFD below.
  using Rescue = std::function<size_t(std::string_view bytes, size_t offset, std::string& out)>;

  // Converts a whole text from a fresh initial state and appends it to out.
  // Each undecodable unit (and an incomplete tail) becomes one U+FFFD; `unit`
  // is how many bytes to step over then (2 for UTF-16, 4 for UTF-32), so
  // the rest of a fixed-width text stays aligned.
  void Convert(std::string_view bytes, std::string& out, size_t unit = 1,
               const Rescue& rescue = nullptr);

  // The whole text converted from the initial state, or nullopt when iconv
  // rejects any part of it.
  std::optional<std::string> ConvertExactly(std::string_view bytes);

 private:
  explicit IconvToUtf8(iconv_t cd) : cd_(cd) {}
  // One call of iconv over what is left of the input (or, `flushing`, the
  // bytes that close a shifted state) into `out` from `used`, the output
  // grown as often as it is full. 0 when iconv took it all, else its errno.
  int Step(char*& in, size_t& inLeft, bool flushing, std::string& out, size_t& used);
  iconv_t cd_;
};

}  // namespace vellox
