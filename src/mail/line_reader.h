#pragma once
// LineReader: cuts a byte source into lines. A line ends at CR LF, at a lone
// LF or at a lone CR; each line comes with the bytes that ended it, so that
// content can be written back exactly. When the source is exhausted it
// delivers, once, a synthetic end-of-message text so that every reading loop
// meets a "." line; a read after that raises EndOfDataError.

#include <string>
#include <string_view>

#include "mail/byte_source.h"

namespace vellox {

inline constexpr std::string_view kCRLF = "\r\n";

struct MessageLine {
  std::string text;
  std::string_view ending;  // "\r\n", "\n", "\r", or "" at the very end; static text
  bool endOfMessage = false;
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}

  // The next line, bytes unchanged, without its line end.
  std::string ReadLine();

  // ReadLine plus the transparency rules: "." alone ends the message, a
  // leading ".." loses one dot. `line` keeps its storage (the hot loops read
  // millions of lines).
  MessageLine ReadMessageLine();
  void ReadMessageLine(MessageLine& line);

  // The lines that come next, as many as the buffer holds whole, each with
  // its line end, up to the first one that starts with "-" or "." (a
  // delimiter, the end of the message, a stuffed dot: lines to read with
  // ReadMessageLine). Empty when the next line is such a line. The text
  // stays valid until the next read. Content is read this way in blocks
  // rather than line by line.
  std::string_view ReadPlainLines();

 private:
  // The next line's text [pos_, eol) and the size of its line end; false
  // when the buffer does not hold the whole line yet.
  bool FindLineEnd(size_t& eol, size_t& endingSize);
  void ReadLine(std::string& text, std::string_view& ending);
  bool Fill();  // false when nothing more can come
  // After a line far longer than usual, gives back the room the buffer grew
  // to, instead of keeping it for the rest of the message.
  void ReleaseLongLineRoom();

  static constexpr size_t kChunk = 32768;
  static constexpr size_t kKeptRoom = 1 << 20;
  ByteSource& source_;
  std::string buffer_;
  size_t pos_ = 0;      // start of the unread bytes in buffer_
  size_t scanned_ = 0;  // bytes after pos_ known to hold no line end
  bool finished_ = false;  // synthetic text already appended
  char lastByte_ = '\0';
};

// The static text of a line end: "\r\n", "\n", "\r" or "".
std::string_view LineEndText(std::string_view bytes);

}  // namespace vellox
