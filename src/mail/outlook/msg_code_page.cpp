#include "mail/outlook/msg_code_page.h"

#include "mail/byte_source.h"
#include "mail/header_list.h"
#include "mail/mime/header_block.h"
#include "mail/mime/line_reader.h"
#include "mail/mime_header.h"
#include "mail/outlook/mapi_tags.h"
#include "mail/outlook/outlook_body.h"

namespace vellox {

std::optional<std::uint16_t> AnsiCodePageOfLocale(std::uint32_t lcid) {
  const std::uint32_t language = lcid & 0x3FF;
  switch (language) {
    case 0x04:  // Chinese: traditional in Taiwan, Hong Kong and Macau
      return lcid == 0x0404 || lcid == 0x0C04 || lcid == 0x1404 ? 950 : 936;
    case 0x11: return 932;   // Japanese
    case 0x12: return 949;   // Korean
    case 0x1E: return 874;   // Thai
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x2F: case 0x3F: case 0x44: case 0x50:
      return 1251;  // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh, Tatar, Mongolian
    case 0x1A:  // Croatian and Serbian: Cyrillic Serbian and Bosnian
      return lcid == 0x0C1A || lcid == 0x1C1A || lcid == 0x201A ? 1251 : 1250;
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x24: case 0x1C:
      return 1250;  // Czech, Hungarian, Polish, Romanian, Slovak, Slovenian, Albanian
    case 0x08: return 1253;  // Greek
    case 0x1F: return 1254;  // Turkish
    case 0x0D: return 1255;  // Hebrew
    case 0x01: case 0x20: case 0x29: return 1256;  // Arabic, Urdu, Persian
    case 0x25: case 0x26: case 0x27: return 1257;  // Estonian, Latvian, Lithuanian
    case 0x2A: return 1258;  // Vietnamese
    case 0x00: return std::nullopt;
    default: return 1252;
  }
}

std::string TransportHeadersCharset(std::string_view headers) {
  StringSource source{std::string(headers)};
  LineReader lines(source);
  HeaderList list;
  for (std::string& line : ReadHeaderBlock(lines, HeaderBlockOf::Message).Lines) list.Add(std::move(line));
  const std::string type = list.ValueOf("Content-Type");
  return type.empty() ? std::string() : ContentType(type).Param("charset");
}

TextEncodingPtr ItemStringEncoding(const MapiProperties& item) {
  if (const std::optional<std::int32_t> codePage = item.Long(mapi::kPrMessageCodePage))
    if (*codePage > 0 && *codePage <= 0xFFFF)
      if (TextEncodingPtr encoding = EncodingForCodePage(static_cast<std::uint16_t>(*codePage)))
        return encoding;
  if (const std::optional<std::int32_t> locale = item.Long(mapi::kPrMessageLocaleId))
    if (const std::optional<std::uint16_t> codePage = AnsiCodePageOfLocale(static_cast<std::uint32_t>(*locale)))
      if (TextEncodingPtr encoding = EncodingForCodePage(*codePage)) return encoding;
  // The headers are ASCII but for their values, whatever their encoding.
  if (const std::optional<std::string> headers = item.String(mapi::kPrTransportMessageHeaders)) {
    const std::string charset = TransportHeadersCharset(*headers);
    if (!charset.empty()) return EncodingForCharset(charset);
  }
  return EncodingWindows1252();
}

}  // namespace vellox
