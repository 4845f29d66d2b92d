/*
 * Builds UTF-8 decoders on iconv descriptors. MakeIconvEncoding returns null when iconv lacks the
 * charset and picks the ISO-2022-JP subclass by name. IconvEncoding probes once whether ASCII
 * passes through unchanged, so that ToUtf8 can skip iconv. It serialises conversions under a
 * mutex, because a descriptor keeps shift state. WideUnicodeEncoding holds one descriptor for each
 * byte order and lets a leading byte order mark choose between them; it and UTF-7 throw MailError
 * when a converter will not open.
 */
#include <string>

#include "mail/charset_table.h"
#include "mail/mail_error.h"
#include "mail/text_encodings.h"
#include "mail/utf8_text.h"

namespace vellox {

namespace {

// For the Unicode charsets every iconv has (UTF-7, UTF-16, UTF-32): one
// missing is a broken installation, not a label some mail uses.
IconvToUtf8 OpenConverter(const std::string& iconvName, uint16_t codePage) {
  std::optional<IconvToUtf8> converter = IconvToUtf8::Open(iconvName);
  // The message names the code page, not the iconv name that failed to open.
  if (!converter) throw MailError("Invalid codepage (" + std::to_string(codePage) + ")");
  return std::move(*converter);
}

}  // namespace

IconvEncoding::IconvEncoding(uint16_t codePage, std::string iconvName, IconvToUtf8 converter)
    : codePage_(codePage), iconvName_(std::move(iconvName)), converter_(std::move(converter)) {
  // This runs in the body, once converter_ holds the descriptor the probe converts through.
  asciiCompatible_ = MapsAsciiToItself();
  sevenBit_ = IsSevenBitCharset(iconvName_);
}

// Decides once whether ASCII-only input may skip iconv. Each byte is tried
// alone from the initial state: stateful charsets (ISO-2022, UTF-7) fail on
// their escape byte, EBCDIC and ISO 646 variants map letters elsewhere.
bool IconvEncoding::MapsAsciiToItself() {
  std::string out;
  for (int b = 0; b < 0x80; ++b) {
    const char byte = static_cast<char>(b);
    out.clear();
    converter_.Convert(std::string_view(&byte, 1), out);
    // A byte that iconv rejects comes back as a three-byte U+FFFD, so it fails this test as well.
    if (out.size() != 1 || out[0] != byte) return false;
  }
  return true;
}

std::string IconvEncoding::ToUtf8(std::string_view bytes) const {
  if (asciiCompatible_ && IsAscii(bytes)) return std::string(bytes);
  // With sevenBit_ set, non-ASCII input that is valid UTF-8 is returned as it stands, less a
  // leading byte order mark, instead of going through Decode.
  if (sevenBit_ && !IsAscii(bytes) && IsValidUtf8(bytes))
    return std::string(WithoutUtf8ByteOrderMark(bytes));
  return Decode(bytes);
}

std::string IconvEncoding::Convert(std::string_view bytes,
                                   const IconvToUtf8::Rescue& rescue) const {
  std::string out;
  std::lock_guard lock(mutex_);
  // With a unit of 1, each rejected byte becomes one U+FFFD unless rescue claims it.
  converter_.Convert(bytes, out, 1, rescue);
  return out;
}

TextEncodingPtr MakeIconvEncoding(uint16_t codePage, const std::string& iconvName) {
  std::optional<IconvToUtf8> converter = IconvToUtf8::Open(iconvName);
  if (!converter) return nullptr;
  const std::string squeezed = SqueezedCharsetName(iconvName);
  // This is a prefix test, so any name whose squeezed form starts this way, whatever suffix
  // follows, gets the ISO-2022-JP handling.
  if (squeezed.starts_with("ISO2022JP") || squeezed.starts_with("CSISO2022JP"))
    return std::make_shared<Iso2022JpEncoding>(codePage, iconvName, std::move(*converter));
  return std::make_shared<IconvEncoding>(codePage, iconvName, std::move(*converter));
}

Utf7Encoding::Utf7Encoding() : IconvEncoding(65000, "UTF-7", OpenConverter("UTF-7", 65000)) {}

WideUnicodeEncoding::WideUnicodeEncoding(uint16_t codePage, size_t unitSize,
                                               bool bigEndian)
    : codePage_(codePage),
      unitSize_(unitSize),
      bigEndian_(bigEndian),
      name_(std::string(unitSize == 2 ? "UTF-16" : "UTF-32") + (bigEndian ? "BE" : "LE")),
      littleEndian_(OpenConverter(unitSize == 2 ? "UTF-16LE" : "UTF-32LE", codePage)),
      bigEndianConverter_(OpenConverter(unitSize == 2 ? "UTF-16BE" : "UTF-32BE", codePage)) {}

namespace {
constexpr std::string_view kUtf16LeMark("\xFF\xFE", 2);
constexpr std::string_view kUtf16BeMark("\xFE\xFF", 2);
constexpr std::string_view kUtf32LeMark("\xFF\xFE\x00\x00", 4);
constexpr std::string_view kUtf32BeMark("\x00\x00\xFE\xFF", 4);
}  // namespace

std::string_view WideUnicodeEncoding::ByteOrderMark() const {
  if (unitSize_ == 2) return bigEndian_ ? kUtf16BeMark : kUtf16LeMark;
  return bigEndian_ ? kUtf32BeMark : kUtf32LeMark;
}

std::string WideUnicodeEncoding::ToUtf8(std::string_view bytes) const {
  // Marks are chosen by unit size. FF FE 00 00 is a mark only to a UTF-32 decoder; a UTF-16
  // decoder takes FF FE as the mark and reads the 00 00 after it as U+0000.
  const std::string_view littleMark = unitSize_ == 2 ? kUtf16LeMark : kUtf32LeMark;
  const std::string_view bigMark = unitSize_ == 2 ? kUtf16BeMark : kUtf32BeMark;
  bool big = bigEndian_;
  if (bytes.starts_with(littleMark)) {
    big = false;
    bytes.remove_prefix(littleMark.size());
  } else if (bytes.starts_with(bigMark)) {
    big = true;
    bytes.remove_prefix(bigMark.size());
  }
  std::string out;
  std::lock_guard lock(mutex_);
  (big ? bigEndianConverter_ : littleEndian_).Convert(bytes, out, unitSize_);
  return out;
}

}  // namespace vellox
