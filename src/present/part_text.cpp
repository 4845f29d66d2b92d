/*
 * Gives a part's content as UTF-8 text. A Text part's joined lines come back as they are, only
 * without a byte order mark. A Data part's file is read whole, unless it is missing or larger than
 * `limit`, then converted from the charset its type names and split again into lines ended by CR
 * LF.
 */
#include "present/part_text.h"

#include "mail/byte_source.h"
#include "mail/mail_error.h"
#include "mail/text_encoding.h"
#include "mail/utf8_text.h"

namespace vellox {

std::string PartText(const MessagePart& part, size_t limit) {
  if (part.Kind == PartKind::Text) return std::string(WithoutUtf8ByteOrderMark(part.Text.Joined()));
  if (part.Kind != PartKind::Data || part.Data.Path().empty() || part.Data.Size() > limit) return {};
  std::string bytes;
  try {
    FileSource source(part.Data.Path());
    char buffer[8192];
    while (const size_t n = source.Read(buffer, sizeof buffer)) bytes.append(buffer, n);
  } catch (const MailError&) {
    return {};
  }
  const std::string decoded = CharsetToUtf8(part.Mime.Type.Param("charset"), bytes);
  std::string text;
  text.reserve(decoded.size() + decoded.size() / 32);
  size_t start = 0;
  const std::string_view all(WithoutUtf8ByteOrderMark(decoded));
  // A CR before each LF is dropped and CR LF is added after every line, including a last line with
  // no LF: "a\r\nb" gives "a\r\nb\r\n", and "a\nb\n" gives the same.
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    text += line;
    text += "\r\n";
    start = end + 1;
  }
  return text;
}

}  // namespace vellox
