#pragma once
// The concrete text encodings behind IIdTextEncoding. Callers normally get
// them through EncodingForCharset / EncodingForCodePage, which share them.

#include <mutex>
#include <string>

#include "mail/iconv_to_utf8.h"
#include "mail/text_encoding.h"

namespace vellox {

// Valid UTF-8 stays as it is (a leading byte-order mark dropped), anything
// else is read as windows-1252. It stands for labels we cannot trust: none,
// unknown, unsupported, or us-ascii (which real mail stretches to 8 bits).
class TId8BitEncoding : public IIdTextEncoding {
 public:
  std::string ToUtf8(std::string_view bytes) const override;
  std::string TakeUtf8(std::string bytes) const override;
  std::string_view Name() const override { return "8bit"; }
  uint16_t CodePage() const override { return 0; }
};

class TIdASCIIEncoding final : public TId8BitEncoding {
 public:
  std::string_view Name() const override { return "us-ascii"; }
  uint16_t CodePage() const override { return 20127; }
};

// windows-1252 with the five undefined bytes kept as C1 controls; also what
// iso-8859-1 labels get, as browsers do.
class TIdWindows1252Encoding final : public IIdTextEncoding {
 public:
  std::string ToUtf8(std::string_view bytes) const override;
  std::string_view Name() const override { return "windows-1252"; }
  uint16_t CodePage() const override { return 1252; }
};

class TIdUTF8Encoding final : public IIdTextEncoding {
 public:
  std::string ToUtf8(std::string_view bytes) const override;
  std::string TakeUtf8(std::string bytes) const override;
  std::string_view Name() const override { return "UTF-8"; }
  uint16_t CodePage() const override { return 65001; }
  std::string_view ByteOrderMark() const override { return "\xEF\xBB\xBF"; }
};

// Any charset iconv converts. Construction throws EIdException
// "Invalid codepage (<n>)" when iconv does not know the charset.
class TIdMBCSEncoding : public IIdTextEncoding {
 public:
  TIdMBCSEncoding(uint16_t codePage, std::string iconvName);

  std::string ToUtf8(std::string_view bytes) const override;
  std::string_view Name() const override { return iconvName_; }
  uint16_t CodePage() const override { return codePage_; }

 private:
  bool MapsAsciiToItself();

  uint16_t codePage_;
  std::string iconvName_;
  bool asciiCompatible_ = false;  // bytes below 0x80 decode to themselves
  mutable std::mutex mutex_;      // guards the descriptor's shift state
  mutable IconvToUtf8 converter_;
};

class TIdUTF7Encoding final : public TIdMBCSEncoding {
 public:
  TIdUTF7Encoding() : TIdMBCSEncoding(65000, "UTF-7") {}
};

// UTF-16 and UTF-32: a byte-order mark, when present, decides the byte order
// and is dropped; without one the label's default order holds.
class TIdWideUnicodeEncoding : public IIdTextEncoding {
 public:
  TIdWideUnicodeEncoding(uint16_t codePage, size_t unitSize, bool bigEndian);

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

class TIdUTF16LittleEndianEncoding final : public TIdWideUnicodeEncoding {
 public:
  TIdUTF16LittleEndianEncoding() : TIdWideUnicodeEncoding(1200, 2, false) {}
};

class TIdUTF16BigEndianEncoding final : public TIdWideUnicodeEncoding {
 public:
  TIdUTF16BigEndianEncoding() : TIdWideUnicodeEncoding(1201, 2, true) {}
};

class TIdUTF32LittleEndianEncoding final : public TIdWideUnicodeEncoding {
 public:
  TIdUTF32LittleEndianEncoding() : TIdWideUnicodeEncoding(12000, 4, false) {}
};

class TIdUTF32BigEndianEncoding final : public TIdWideUnicodeEncoding {
 public:
  TIdUTF32BigEndianEncoding() : TIdWideUnicodeEncoding(12001, 4, true) {}
};

}  // namespace vellox
