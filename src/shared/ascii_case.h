#pragma once
// ASCII case folding for the shared layer. The reader's text helpers live one
// layer up (mail/), which this layer must not depend on, so the one comparison
// the INI module and the file operations need is kept here.

#include <string>
#include <string_view>

namespace vellox {

inline std::string FoldAsciiCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

inline bool SameAsciiText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FoldAsciiCase(a) == FoldAsciiCase(b);
}

}  // namespace vellox
