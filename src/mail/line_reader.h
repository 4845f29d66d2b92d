#pragma once
// LineReader: cuts a byte source into lines. When the source is
// exhausted it delivers, once, a synthetic end-of-message text so that every
// reading loop meets a "." line; a read after that raises
// EndOfDataError.

#include <string>
#include <string_view>

#include "mail/byte_source.h"

namespace vellox {

inline constexpr std::string_view kLF = "\n";
inline constexpr std::string_view kCRLF = "\r\n";

struct MessageLine {
  std::string text;
  bool endOfMessage = false;
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}

  // The next line without its terminator; with "\n", one CR before the LF
  // goes too. Bytes are returned unchanged.
  std::string ReadLine(std::string_view terminator = kLF);
  // The same into `line`, reusing its storage (the hot loops read millions).
  void ReadLine(std::string& line, std::string_view terminator);

  // ReadLine plus the transparency rules: "." alone ends the message, a
  // leading ".." loses one dot.
  MessageLine ReadMessageLine(std::string_view terminator = kLF);
  void ReadMessageLine(MessageLine& line, std::string_view terminator);

 private:
  bool Fill();  // false when nothing more can come
  // After a line far longer than usual, gives back the room the buffer grew
  // to, instead of keeping it for the rest of the message.
  void ReleaseLongLineRoom();

  static constexpr size_t kChunk = 32768;
  static constexpr size_t kKeptRoom = 1 << 20;
  ByteSource& source_;
  std::string buffer_;
  size_t pos_ = 0;       // start of the unread bytes in buffer_
  size_t scanned_ = 0;   // bytes after pos_ already searched for a terminator
  size_t realEnd_ = std::string::npos;  // where the synthetic text starts
  bool finished_ = false;               // synthetic text already appended
  char lastByte_ = '\0';
};

}  // namespace vellox
