#pragma once
// winmail.dat files written by the tests: each attribute laid out as the
// format's public description has it (level, id, length, data, checksum),
// MAPI property lists the same way. Nothing here comes from a sample file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellox::testing {

inline void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// UTF-16LE from a text that is ASCII or given as char16_t.
inline std::string Utf16Le(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) PutLe(out, c, 2);
  return out;
}

// A MAPI property list (the data of attMsgProps or attAttachment).
class MapiProps {
 public:
  // A variable-size value (string8 0x1E, unicode 0x1F, binary 0x102,
  // object 0x0D): one value, its size, its bytes padded to 4.
  MapiProps& Variable(unsigned type, unsigned id, std::string_view value) {
    Tag(type, id);
    PutLe(body_, 1, 4);
    PutLe(body_, value.size(), 4);
    body_ += value;
    body_.append((4 - value.size() % 4) % 4, '\0');
    return *this;
  }
  MapiProps& Long(unsigned id, std::uint32_t value) {
    Tag(0x0003, id);
    PutLe(body_, value, 4);
    return *this;
  }
  // A named property (id 0x8000 and up) with a string name, then a long.
  MapiProps& NamedLong(unsigned id, std::u16string_view name, std::uint32_t value) {
    Tag(0x0003, id);
    body_.append(16, 'G');  // the property set's GUID
    PutLe(body_, 1, 4);     // named by a string
    const std::string utf16 = Utf16Le(name);
    PutLe(body_, utf16.size(), 4);
    body_ += utf16;
    body_.append((4 - utf16.size() % 4) % 4, '\0');
    PutLe(body_, value, 4);
    return *this;
  }
  // Raw bytes after the count, for properties the helpers do not make.
  MapiProps& Raw(std::string_view bytes, unsigned countsAs = 1) {
    count_ += countsAs;
    body_ += bytes;
    return *this;
  }
  std::string Bytes() const {
    std::string out;
    PutLe(out, count_, 4);
    return out + body_;
  }

 private:
  void Tag(unsigned type, unsigned id) {
    ++count_;
    PutLe(body_, type, 2);
    PutLe(body_, id, 2);
  }
  std::string body_;
  std::uint32_t count_ = 0;
};

class TnefBuilder {
 public:
  static constexpr unsigned kMessage = 1;
  static constexpr unsigned kAttachment = 2;

  TnefBuilder() {
    PutLe(bytes_, 0x223E9F78, 4);
    PutLe(bytes_, 0x0001, 2);
  }
  // `id` is the whole 32-bit attribute id (type in the high word).
  TnefBuilder& Attribute(unsigned level, std::uint32_t id, std::string_view data) {
    bytes_.push_back(static_cast<char>(level));
    PutLe(bytes_, id, 4);
    PutLe(bytes_, data.size(), 4);
    bytes_ += data;
    unsigned sum = 0;
    for (unsigned char c : data) sum += c;
    PutLe(bytes_, sum & 0xFFFF, 2);
    ends_.push_back(bytes_.size());
    return *this;
  }
  // Where each attribute written so far ends.
  const std::vector<size_t>& Ends() const { return ends_; }
  TnefBuilder& OemCodePage(std::uint32_t codePage) {
    std::string data;
    PutLe(data, codePage, 4);
    PutLe(data, 0, 4);
    return Attribute(kMessage, 0x00069007, data);
  }
  TnefBuilder& MessageProps(const MapiProps& props) {
    return Attribute(kMessage, 0x00069003, props.Bytes());
  }
  // An attachment the way Outlook writes one: its start, its short title,
  // its data, and its properties (the long name, when given, in UTF-16).
  TnefBuilder& Attachment(std::string_view title, std::string_view data,
                          std::u16string_view longName = u"") {
    Attribute(kAttachment, 0x00069002, std::string(14, '\0'));
    std::string titleBytes(title);
    titleBytes.push_back('\0');
    Attribute(kAttachment, 0x00018010, titleBytes);
    Attribute(kAttachment, 0x0006800F, data);
    MapiProps props;
    if (!longName.empty()) props.Variable(0x001F, 0x3707, Utf16Le(longName) + std::string(2, '\0'));
    return Attribute(kAttachment, 0x00069005, props.Bytes());
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

// RTF in the stored form of compressed RTF that is not compressed.
inline std::string StoredRtf(std::string_view rtf) {
  std::string out;
  PutLe(out, rtf.size() + 12, 4);
  PutLe(out, rtf.size(), 4);
  PutLe(out, 0x414C454D, 4);  // "MELA": stored as it is
  PutLe(out, 0, 4);
  return out + std::string(rtf);
}

inline std::string Base64Text(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t column = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    for (size_t k = 0; k < 4; ++k)
      out.push_back(i + k <= bytes.size() ? kDigits[(group >> (18 - 6 * k)) & 63] : '=');
    if ((column += 4) == 76) {
      out += "\r\n";
      column = 0;
    }
  }
  return out + "\r\n";
}

}  // namespace vellox::testing
