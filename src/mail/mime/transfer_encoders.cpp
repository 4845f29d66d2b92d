/*
 * Encodes outgoing content for the MIME writer in two ways. Base64LineSink streams base64,
 * carrying up to two leftover bytes between writes and cutting its output into 76-character lines.
 * FitsSevenBit and QuotedPrintable work on whole texts made of CR LF-joined lines. Finish() must
 * follow the last Write, or the final partial group and the unflushed line are lost. Both text
 * helpers walk their input with ForEachLine, so a trailing CR LF adds no empty line at the end.
 */
#include "mail/mime/transfer_encoders.h"

namespace vellox {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kMaxLine = 76;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Calls `line(text)` for each line of CR LF-ended lines; a last line without
// an end counts too.
template <typename Line>
void ForEachLine(std::string_view joined, Line&& line) {
  while (!joined.empty()) {
    const size_t end = joined.find("\r\n");
    if (end == std::string_view::npos) {
      line(joined);
      return;
    }
    line(joined.substr(0, end));
    // Steps past the CR LF, so "a\r\nb" gives "a" and then "b" as a last line without an end.
    joined.remove_prefix(end + 2);
  }
}

}  // namespace

// Tops up a group left from an earlier call, encodes whole triples straight from the input, then
// keeps the 0 to 2 remaining bytes. Example: 1 pending byte and a 5-byte write give 2 bytes to
// finish the group, then one direct triple, then nothing pending.
void Base64LineSink::Write(std::string_view bytes) {
  auto next = reinterpret_cast<const unsigned char*>(bytes.data());
  auto end = next + bytes.size();
  while (pendingCount_ > 0 && pendingCount_ < 3 && next != end) pending_[pendingCount_++] = *next++;
  if (pendingCount_ == 3) {
    EncodeGroup(pending_, 3);
    pendingCount_ = 0;
  }
  for (; end - next >= 3; next += 3) EncodeGroup(next, 3);
  while (next != end) pending_[pendingCount_++] = *next++;
}

// The leftover group is encoded with "=" padding, so the output ends on a whole quad.
void Base64LineSink::Finish() {
  if (pendingCount_ > 0) EncodeGroup(pending_, pendingCount_);
  pendingCount_ = 0;
  if (!line_.empty()) FlushLine();
}

// Bytes that are missing count as zero in the 24-bit value. Example: "M" (0x4D) gives the indexes
// 19 and 16, which encode to "TQ==".
void Base64LineSink::EncodeGroup(const unsigned char* group, size_t count) {
  const unsigned value = (unsigned{group[0]} << 16) | (count > 1 ? unsigned{group[1]} << 8 : 0u) |
                         (count > 2 ? unsigned{group[2]} : 0u);
  line_ += kBase64Alphabet[(value >> 18) & 63];
  line_ += kBase64Alphabet[(value >> 12) & 63];
  line_ += count > 1 ? kBase64Alphabet[(value >> 6) & 63] : '=';
  line_ += count > 2 ? kBase64Alphabet[value & 63] : '=';
  // Each group adds 4 characters and 76 is a multiple of 4, so every line but the last is exactly
  // 76 characters.
  if (line_.size() >= kMaxLine) FlushLine();
}

void Base64LineSink::FlushLine() {
  // The separator goes before every line except the first, so the output never ends in CR LF.
  if (wroteLine_) out_.Write("\r\n");
  wroteLine_ = true;
  out_.Write(line_);
  line_.clear();
}

// A CR or LF standing alone inside a line counts as a control character and rules out 7bit. An
// empty text fits.
bool FitsSevenBit(std::string_view joinedLines) {
  bool fits = true;
  ForEachLine(joinedLines, [&fits](std::string_view line) {
    if (line.size() > kMaxLine) fits = false;
    for (unsigned char c : line)
      if (c >= 0x7F || (c < 0x20 && c != '\t')) fits = false;
  });
  return fits;
}

std::string QuotedPrintable(std::string_view joinedLines) {
  std::string out;
  out.reserve(joinedLines.size() + joinedLines.size() / 8);
  bool first = true;
  ForEachLine(joinedLines, [&](std::string_view line) {
    // The hard line breaks between lines stay as CR LF.
    if (!first) out += "\r\n";
    first = false;
    size_t column = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const bool last = i + 1 == line.size();
      // A space or tab is literal only when something follows it on the line, so "a " becomes
      // "a=20".
      const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
      const size_t width = literal ? 1 : 3;
      // Room is kept for the "=" of a soft break unless this is the line's
      // last character.
      if (column + width > (last ? kMaxLine : kMaxLine - 1)) {
        // Example: at column 73, an escape of width 3 that is not last makes 76, which is more
        // than 75. A soft break comes first and the escape starts the next line at column 0.
        out += "=\r\n";
        column = 0;
      }
      if (literal) {
        out += static_cast<char>(c);
      } else {
        out += '=';
        // The high nibble comes first, so 0xE9 becomes "=E9".
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
      }
      column += width;
    }
  });
  return out;
}

}  // namespace vellox
