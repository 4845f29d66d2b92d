#include "mail/outlook/rtf_text.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "mail/text_encoding.h"
#include "mail/utf8_text.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// What a group inherits from the one around it.
struct GroupState {
  bool skip = false;       // a destination whose text is not body text
  bool fontTable = false;  // inside \fonttbl: font definitions, no text
  bool htmlTag = false;    // \*\htmltag: a piece of the original HTML
  bool htmlRtf = false;    // \htmlrtf: RTF-only text an HTML reader drops
  int skipAfterUnicode = 1;  // \ucN: the stand-in characters after \uN
  int font = -1;
};

// Destinations that hold no body text even without the "\*" that marks
// the newer ones.
bool IsHiddenDestination(std::string_view word) {
  static constexpr std::array<std::string_view, 17> kWords = {
      "colortbl", "stylesheet", "info",   "pict",    "object",    "header", "footer",
      "headerl",  "headerr",    "footerl", "footerr", "footnote", "fldinst", "listtable",
      "listoverridetable", "revtbl", "xmlnstbl"};
  for (std::string_view known : kWords)
    if (word == known) return true;
  return false;
}

// The UTF-8 text of a control word that stands for a typographic symbol;
// "" for any other word.
std::string_view SymbolText(std::string_view word) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kSymbols = {{
      {"emdash", "\xE2\x80\x94"},
      {"endash", "\xE2\x80\x93"},
      {"lquote", "\xE2\x80\x98"},
      {"rquote", "\xE2\x80\x99"},
      {"ldblquote", "\xE2\x80\x9C"},
      {"rdblquote", "\xE2\x80\x9D"},
      {"bullet", "\xE2\x80\xA2"},
  }};
  for (const auto& [name, text] : kSymbols)
    if (word == name) return text;
  return {};
}

// The Windows code page of an RTF \fcharset number; 0 when it has none.
std::uint16_t CharsetCodePage(int charset) {
  switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : rtf_(rtf) {}

  RtfBody Read() {
    std::vector<GroupState> groups;
    GroupState state;
    while (at_ < rtf_.size()) {
      const char c = rtf_[at_++];
      if (c == '{') {
        groups.push_back(state);
        pendingSkip_ = 0;
      } else if (c == '}') {
        if (groups.empty()) break;
        state = groups.back();
        groups.pop_back();
        pendingSkip_ = 0;
        if (groups.empty()) break;  // the document's own group closed
      } else if (c == '\\') {
        ControlSymbol(state);
      } else if (c != '\r' && c != '\n') {
        Byte(state, static_cast<unsigned char>(c));
      }
    }
    Flush();
    return {html_, std::move(out_)};
  }

 private:
  void ControlSymbol(GroupState& state) {
    if (at_ >= rtf_.size()) return;
    const char c = rtf_[at_];
    if (IsAsciiLetter(c)) return ControlWord(state);
    ++at_;
    switch (c) {
      case '\'': {
        const std::optional<unsigned> byte = HexByte();
        if (byte) Byte(state, *byte);
        return;
      }
      case '{':
      case '}':
      case '\\':
        return Byte(state, static_cast<unsigned char>(c));
      case '~': return Text(state, "\xC2\xA0");
      case '_': return Text(state, "-");
      case '*': starred_ = true; return;
      case '\r':
      case '\n': return Text(state, "\r\n");
      default: return;  // \- (optional hyphen) and the rest show nothing
    }
  }

  void ControlWord(GroupState& state) {
    const size_t start = at_;
    while (at_ < rtf_.size() && IsAsciiLetter(rtf_[at_])) ++at_;
    const std::string_view word = rtf_.substr(start, at_ - start);
    std::optional<long> param;
    bool negative = false;
    if (at_ < rtf_.size() && rtf_[at_] == '-') {
      negative = true;
      ++at_;
    }
    long value = 0;
    size_t digits = 0;
    while (at_ < rtf_.size() && rtf_[at_] >= '0' && rtf_[at_] <= '9') {
      if (digits++ < 10) value = value * 10 + (rtf_[at_] - '0');
      ++at_;
    }
    if (digits > 0) param = negative ? -value : value;
    if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;  // the delimiter belongs to the word

    const bool starred = starred_;
    starred_ = false;
    if (word == "htmltag") {
      state.htmlTag = true;
      state.skip = false;
      return;
    }
    if (starred || IsHiddenDestination(word)) {
      state.skip = true;
      return;
    }
    if (word == "fonttbl") {
      state.fontTable = true;
    } else if (word == "fromhtml") {
      html_ = true;
    } else if (word == "htmlrtf") {
      state.htmlRtf = !param || *param != 0;
    } else if (word == "ansicpg" && param) {
      codePage_ = static_cast<std::uint16_t>(*param);
    } else if (word == "uc" && param) {
      state.skipAfterUnicode = static_cast<int>(std::max(0L, *param));
    } else if (word == "f" && param) {
      state.font = static_cast<int>(*param);
    } else if (word == "fcharset" && param && state.fontTable) {
      if (const std::uint16_t page = CharsetCodePage(static_cast<int>(*param)); page != 0)
        fontCodePages_[state.font] = page;
    } else if (word == "u" && param) {
      Unicode(state, static_cast<std::uint32_t>(*param < 0 ? *param + 65536 : *param));
    } else if (word == "par" || word == "line" || word == "sect" || word == "row") {
      Text(state, "\r\n");
    } else if (word == "tab" || word == "cell") {
      Text(state, "\t");
    } else if (const std::string_view symbol = SymbolText(word); !symbol.empty()) {
      Text(state, symbol);
    }
  }

  std::optional<unsigned> HexByte() {
    unsigned value = 0;
    for (int i = 0; i < 2; ++i) {
      if (at_ >= rtf_.size()) return std::nullopt;
      const int digit = HexValue(rtf_[at_]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + unsigned(digit);
      ++at_;
    }
    return value;
  }

  bool Shows(const GroupState& state) const {
    if (state.skip || state.fontTable) return false;
    // In an HTML wrapper the HTML is the tags' text plus the text that is
    // not marked RTF-only.
    return !html_ || state.htmlTag || !state.htmlRtf;
  }

  // One byte of text in the code page of the current font.
  void Byte(const GroupState& state, unsigned char byte) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (!Shows(state)) return;
    const std::uint16_t page = PageOf(state);
    if (page != pendingPage_) Flush();
    pendingPage_ = page;
    pending_.push_back(static_cast<char>(byte));
  }

  void Text(const GroupState& state, std::string_view utf8) {
    if (!Shows(state)) return;
    Flush();
    out_ += utf8;
  }

  void Unicode(const GroupState& state, std::uint32_t codePoint) {
    pendingSkip_ = state.skipAfterUnicode;
    if (!Shows(state)) return;
    Flush();
    // A lone surrogate half (characters past U+FFFF come as two \u) is
    // paired with the next one.
    if (codePoint >= 0xD800 && codePoint < 0xDC00) {
      highSurrogate_ = codePoint;
      return;
    }
    if (codePoint >= 0xDC00 && codePoint < 0xE000 && highSurrogate_) {
      codePoint = 0x10000 + ((*highSurrogate_ - 0xD800) << 10) + (codePoint - 0xDC00);
    } else if (codePoint >= 0xD800 && codePoint < 0xE000) {
      codePoint = 0xFFFD;
    }
    highSurrogate_.reset();
    AppendUtf8(out_, codePoint);
  }

  std::uint16_t PageOf(const GroupState& state) const {
    if (auto found = fontCodePages_.find(state.font); found != fontCodePages_.end())
      return found->second;
    return codePage_;
  }

  void Flush() {
    if (pending_.empty()) return;
    TextEncodingPtr encoding = EncodingForCodePage(pendingPage_);
    if (!encoding) encoding = EncodingWindows1252();
    out_ += encoding->ToUtf8(pending_);
    pending_.clear();
  }

  static bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  std::string_view rtf_;
  size_t at_ = 0;
  bool html_ = false;
  bool starred_ = false;
  int pendingSkip_ = 0;
  std::uint16_t codePage_ = 1252;
  std::map<int, std::uint16_t> fontCodePages_;
  std::string pending_;  // text bytes not yet decoded, all in pendingPage_
  std::uint16_t pendingPage_ = 1252;
  std::optional<std::uint32_t> highSurrogate_;
  std::string out_;
};

}  // namespace

RtfBody ReadRtfBody(std::string_view rtf) { return RtfReader(rtf).Read(); }

}  // namespace vellox
