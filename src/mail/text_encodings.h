#pragma once
// The concrete text encodings behind TextEncoding. Callers normally get
// them through EncodingForCharset / EncodingForCodePage, which share them.

#include <mutex>
#include <optional>
#include <string>

#include "mail/iconv_to_utf8.h"
#include "mail/text_encoding.h"

namespace vellox {

// Valid UTF-8 stays as it is (a leading byte-order mark dropped), anything
// else is read as windows-1252. It stands for labels we cannot trust: none,
// unknown, unsupported, or us-ascii (which real mail stretches to 8 bits).
class FallbackEncoding : public TextEncoding {
 public:
  std::string ToUtf8(std::string_view bytes) const override;
  std::string TakeUtf8(std::string bytes) const override;
  std::string_view Name() const override { return "8bit"; }
  uint16_t CodePage() const override { return 0; }
};

class AsciiEncoding final : public FallbackEncoding {
 public:
  std::string_view Name() const override { return "us-ascii"; }
  uint16_t CodePage() const override { return 20127; }
};

// windows-1252 with the five undefined bytes kept as C1 controls; also what
// iso-8859-1 labels get, as browsers do.
class Windows1252Encoding final : public TextEncoding {
 public:
  std::string ToUtf8(std::string_view bytes) const override;
  std::string_view Name() const override { return "windows-1252"; }
  uint16_t CodePage() const override { return 1252; }
};

class Utf8Encoding final : public TextEncoding {
 public:
  std::string ToUtf8(std::string_view bytes) const override;
  std::string TakeUtf8(std::string bytes) const override;
  std::string_view Name() const override { return "UTF-8"; }
  uint16_t CodePage() const override { return 65001; }
  std::string_view ByteOrderMark() const override { return "\xEF\xBB\xBF"; }
};

// Any charset iconv converts, through the converter opened for it.
// Under a 7-bit charset, a text with 8-bit bytes that is valid UTF-8 is read
// as UTF-8: such a label only ever holds 8-bit bytes by mistake, and UTF-8
// is the mistake mailers make.
class IconvEncoding : public TextEncoding {
 public:
  IconvEncoding(uint16_t codePage, std::string iconvName, IconvToUtf8 converter);

  std::string ToUtf8(std::string_view bytes) const final;
  std::string_view Name() const override { return iconvName_; }
  uint16_t CodePage() const override { return codePage_; }

 protected:
  // Runs the converter over a whole text under the lock, which the rescue
  // (see IconvToUtf8::Convert) holds too while it runs.
  std::string Convert(std::string_view bytes, const IconvToUtf8::Rescue& rescue) const;

 private:
  // What the converter makes of a text that ToUtf8 does not settle itself.
  virtual std::string Decode(std::string_view bytes) const { return Convert(bytes, nullptr); }
  bool MapsAsciiToItself();

  uint16_t codePage_;
  std::string iconvName_;
  bool asciiCompatible_ = false;  // bytes below 0x80 decode to themselves
  bool sevenBit_ = false;         // no text in the charset holds an 8-bit byte
  mutable std::mutex mutex_;      // guards the descriptor's shift state
  mutable IconvToUtf8 converter_;
};

// ISO-2022-JP and its extensions. glibc knows JIS X 0208 only as the
// standard has it, while mail written on Windows also uses the rows that
// Microsoft's code page adds to it and browsers read: NEC's row 13 (①, Ⅰ,
// №, ㍉...) and the IBM kanji of rows 89-92. A JIS X 0208 pair that iconv
// rejects is looked up there, through iconv's CP932. Any pair still
// undecodable in a two-byte set is one U+FFFD, so the text after it keeps
// its pairs in step.
class Iso2022JpEncoding final : public IconvEncoding {
 public:
  Iso2022JpEncoding(uint16_t codePage, std::string iconvName, IconvToUtf8 converter);

 private:
  std::string Decode(std::string_view bytes) const override;

  mutable std::optional<IconvToUtf8> windowsJis_;  // CP932; used under the base's lock
};

// An IconvEncoding, or the subclass that a charset needs; null when iconv
// does not know the charset.
TextEncodingPtr MakeIconvEncoding(uint16_t codePage, const std::string& iconvName);

// Throws MailError when iconv lacks UTF-7, as only a broken installation does.
class Utf7Encoding final : public IconvEncoding {
 public:
  Utf7Encoding();
};

// UTF-16 and UTF-32: a byte-order mark, when present, decides the byte order
// and is dropped; without one the label's default order holds. Construction
// throws MailError when iconv lacks them, as only a broken installation does.
class WideUnicodeEncoding : public TextEncoding {
 public:
  WideUnicodeEncoding(uint16_t codePage, size_t unitSize, bool bigEndian);

  std::string ToUtf8(std::string_view bytes) const override;
  std::string_view Name() const override { return name_; }
  uint16_t CodePage() const override { return codePage_; }
  std::string_view ByteOrderMark() const override;

 private:
  uint16_t codePage_;
  size_t unitSize_;
  bool bigEndian_;
  std::string name_;
  mutable std::mutex mutex_;
  mutable IconvToUtf8 littleEndian_;
  mutable IconvToUtf8 bigEndianConverter_;
};

class Utf16LeEncoding final : public WideUnicodeEncoding {
 public:
  Utf16LeEncoding() : WideUnicodeEncoding(1200, 2, false) {}
};

class Utf16BeEncoding final : public WideUnicodeEncoding {
 public:
  Utf16BeEncoding() : WideUnicodeEncoding(1201, 2, true) {}
};

class Utf32LeEncoding final : public WideUnicodeEncoding {
 public:
  Utf32LeEncoding() : WideUnicodeEncoding(12000, 4, false) {}
};

class Utf32BeEncoding final : public WideUnicodeEncoding {
 public:
  Utf32BeEncoding() : WideUnicodeEncoding(12001, 4, true) {}
};

}  // namespace vellox
