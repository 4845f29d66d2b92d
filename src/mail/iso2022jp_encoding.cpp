#include <string>

#include "mail/text_encodings.h"
#include "mail/utf8_text.h"

namespace vellox {

namespace {

constexpr char kEscape = '\x1B';

enum class G0Set { SingleByte, Jis0208, OtherDoubleByte };

// The G0 designation that an escape sequence at the start of `text` makes,
// and its length; nullopt for anything else. These are the sequences that
// glibc's ISO-2022-JP converters, all variants together, act on: iconv
// passes any other escape through as text and G0 stays as it was. Taking
// one that a variant ignores for a switch away from JIS X 0208 can only
// skip the CP932 lookup, never give a wrong character.
struct Designation {
  G0Set set;
  size_t length;
};

std::optional<Designation> DesignationAt(std::string_view text) {
  if (text.size() < 3 || text[0] != kEscape) return std::nullopt;
  if (text[1] == '(' && (text[2] == 'B' || text[2] == 'J' || text[2] == 'I'))
    return Designation{G0Set::SingleByte, 3};
  if (text[1] != '$') return std::nullopt;
  if (text[2] == '@' || text[2] == 'B') return Designation{G0Set::Jis0208, 3};
  if (text[2] == 'A') return Designation{G0Set::OtherDoubleByte, 3};
  if (text[2] == '(' && text.size() >= 4) {
    // KS C 5601, JIS X 0212 and the planes of JIS X 0213.
    for (char final : {'C', 'D', 'O', 'P', 'Q'})
      if (text[3] == final) return Designation{G0Set::OtherDoubleByte, 4};
  }
  return std::nullopt;
}

// Follows the G0 designations of one text, so that a rejected unit is read
// in the set iconv was in. Rejections come in order: each question reads on
// from where the last one stopped, and a text full of them costs one pass.
class G0Tracker {
 public:
  explicit G0Tracker(std::string_view text) : text_(text) {}

  G0Set SetAt(size_t offset) {
    while (scanned_ < offset) {
      // iconv rejected the unit at `offset`, so an escape running past it
      // is not one iconv read.
      const auto designation = DesignationAt(text_.substr(scanned_, offset - scanned_));
      if (designation) {
        set_ = designation->set;
        scanned_ += designation->length;
      } else {
        ++scanned_;
      }
    }
    return set_;
  }

 private:
  std::string_view text_;
  size_t scanned_ = 0;
  G0Set set_ = G0Set::SingleByte;
};

bool IsJisByte(char c) { return c >= 0x21 && c <= 0x7E; }

// The Shift_JIS form of a JIS X 0208 row and cell pair: two rows share one
// lead byte, the odd row taking the lower trail bytes.
std::string ShiftJisPair(char lead, char trail) {
  const int row = lead - 0x20;
  const int cell = trail - 0x20;
  const int sjisLead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
  int sjisTrail;
  if (row % 2 == 1)
    sjisTrail = cell + (cell <= 63 ? 0x3F : 0x40);
  else
    sjisTrail = cell + 0x9E;
  return {static_cast<char>(sjisLead), static_cast<char>(sjisTrail)};
}

}  // namespace

Iso2022JpEncoding::Iso2022JpEncoding(uint16_t codePage, std::string iconvName,
                                     IconvToUtf8 converter)
    : IconvEncoding(codePage, std::move(iconvName), std::move(converter)),
      windowsJis_(IconvToUtf8::Open("CP932")) {}

std::string Iso2022JpEncoding::Decode(std::string_view bytes) const {
  G0Tracker tracker(bytes);
  return Convert(bytes, [&](std::string_view text, size_t offset, std::string& out) -> size_t {
    const G0Set set = tracker.SetAt(offset);
    if (set == G0Set::SingleByte || offset + 2 > text.size()) return 0;
    const char lead = text[offset];
    const char trail = text[offset + 1];
    if (!IsJisByte(lead) || !IsJisByte(trail)) return 0;
    std::optional<std::string> character;
    if (set == G0Set::Jis0208 && windowsJis_)
      character = windowsJis_->ConvertExactly(ShiftJisPair(lead, trail));
    out += character ? *character : kReplacementCharacter;
    return 2;
  });
}

}  // namespace vellox
