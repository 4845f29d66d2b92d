#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "mail/charset_table.h"
#include "mail/text_encodings.h"
#include "shared/text_util.h"

namespace vellox {

TextEncodingPtr Encoding8Bit() {
  static const TextEncodingPtr instance = std::make_shared<FallbackEncoding>();
  return instance;
}

TextEncodingPtr EncodingASCII() {
  static const TextEncodingPtr instance = std::make_shared<AsciiEncoding>();
  return instance;
}

TextEncodingPtr EncodingUTF8() {
  static const TextEncodingPtr instance = std::make_shared<Utf8Encoding>();
  return instance;
}

TextEncodingPtr EncodingUTF7() {
  static const TextEncodingPtr instance = std::make_shared<Utf7Encoding>();
  return instance;
}

TextEncodingPtr EncodingUTF16LE() {
  static const TextEncodingPtr instance = std::make_shared<Utf16LeEncoding>();
  return instance;
}

TextEncodingPtr EncodingUTF16BE() {
  static const TextEncodingPtr instance = std::make_shared<Utf16BeEncoding>();
  return instance;
}

TextEncodingPtr EncodingWindows1252() {
  static const TextEncodingPtr instance = std::make_shared<Windows1252Encoding>();
  return instance;
}

namespace {

TextEncodingPtr EncodingUTF32LE() {
  static const TextEncodingPtr instance = std::make_shared<Utf32LeEncoding>();
  return instance;
}

TextEncodingPtr EncodingUTF32BE() {
  static const TextEncodingPtr instance = std::make_shared<Utf32BeEncoding>();
  return instance;
}

// Opening an iconv descriptor and probing it costs far more than a lookup,
// and header decoding asks for the same few charsets over and over. Failures
// are remembered too. The cap keeps a message full of invented labels from
// growing the cache without bound.
class IconvEncodingCache {
 public:
  // Null when iconv does not know the name.
  TextEncodingPtr Find(const std::string& iconvName, uint16_t codePage) {
    const std::string key = UpperCase(iconvName);
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end()) return it->second;
    TextEncodingPtr encoding = MakeIconvEncoding(codePage, iconvName);
    if (entries_.size() >= kMaxEntries) entries_.clear();
    entries_.emplace(key, encoding);
    return encoding;
  }

 private:
  static constexpr size_t kMaxEntries = 256;
  std::mutex mutex_;
  std::map<std::string, TextEncodingPtr> entries_;
};

IconvEncodingCache& Cache() {
  static IconvEncodingCache cache;
  return cache;
}

bool IsOneOf(const std::string& squeezed, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), squeezed) != names.end();
}

// Spellings the table lacks but mail uses, which must get the same special
// reading as the table's own names for these charsets.
TextEncodingPtr EncodingForSpelling(std::string_view name) {
  const std::string s = SqueezedCharsetName(name);
  if (IsOneOf(s, {"UTF8", "CP65001", "UNICODE11UTF8"})) return EncodingUTF8();
  if (IsOneOf(s, {"ISO88591", "ISO885911987", "LATIN1", "L1", "IBM819", "CP819", "CSISOLATIN1",
                  "ISOIR100", "88591", "CP28591", "WINDOWS28591", "CP1252", "WINDOWS1252",
                  "XCP1252", "WIN1252", "MSANSI"}))
    return EncodingWindows1252();
  if (IsOneOf(s, {"USASCII", "ASCII", "ANSIX341968", "ANSIX341986", "ISO646US", "ISO646IRV1991",
                  "US", "IBM367", "CP367", "CSASCII", "ISOIR6", "646", "CP20127"}))
    return EncodingASCII();
  return nullptr;
}

// A label handed to iconv_open must be a plain name: "//" suffixes would
// switch on transliteration or error handlers, and an empty name means the
// locale's charset.
bool IsPlainCharsetName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '-' || c == '_' || c == '.' || c == ':' || c == '+' || c == '(' ||
                       c == ')';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

TextEncodingPtr EncodingForCodePage(uint16_t codePage) {
  switch (codePage) {
    case 0:
    case 65001:
      return EncodingUTF8();
    case 1200:
      return EncodingUTF16LE();
    case 1201:
      return EncodingUTF16BE();
    case 12000:
      return EncodingUTF32LE();
    case 12001:
      return EncodingUTF32BE();
    case 20127:
      return EncodingASCII();
    case 1252:
    case 28591:
      return EncodingWindows1252();
    default:
      break;
  }
  const std::string_view iconvName = CodePageIconvName(codePage);
  if (iconvName.empty()) return nullptr;
  return Cache().Find(std::string(iconvName), codePage);
}

TextEncodingPtr EncodingForCharset(std::string_view charset) {
  charset = Trim(charset);
  if (charset.empty()) return Encoding8Bit();
  if (const uint16_t codePage = CharsetCodePage(charset); codePage != 0) {
    if (TextEncodingPtr encoding = EncodingForCodePage(codePage)) return encoding;
    return Encoding8Bit();
  }
  if (TextEncodingPtr special = EncodingForSpelling(charset)) return special;
  if (IsPlainCharsetName(charset)) {
    if (TextEncodingPtr encoding = Cache().Find(std::string(charset), 0)) return encoding;
  }
  // Some mailers write "_" for "-" ("koi8_r", "iso_8859_5"); names that
  // really hold one ("Shift_JIS") were found above.
  if (charset.find('_') != std::string_view::npos) {
    std::string dashed(charset);
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    return EncodingForCharset(dashed);
  }
  return Encoding8Bit();
}

std::string CharsetToUtf8(std::string_view charset, std::string_view bytes) {
  return EncodingForCharset(charset)->ToUtf8(bytes);
}

}  // namespace vellox
