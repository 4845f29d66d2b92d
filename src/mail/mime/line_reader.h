#pragma once
// LineReader: cuts a byte source into lines. A line ends at CR LF, at a lone
// LF or at a lone CR; each line comes with the bytes that ended it, so that
// content can be written back exactly. The last line is what follows the
// last line end, even when that is nothing: "a\n" is the lines "a" and "",
// "a" the line "a" alone. After it every read gives the end of the message.

#include <string>
#include <string_view>
#include <vector>

#include "mail/byte_sink.h"
#include "mail/byte_source.h"

namespace vellox {

inline constexpr std::string_view kCRLF = "\r\n";

// A copy of the lines a reader reads, as they stand but with every line end
// made CR LF, up to the line before the one that ends it: the bytes a
// multipart/signed signs. The line read last is held back until the next,
// since it may be the delimiter that ends the copy (neither it nor the line
// end before it are part of the content).
class LineCopy {
 public:
  explicit LineCopy(ByteSink& sink) : sink_(sink) {}

  // Whole lines, each with its end, none of which can be a delimiter.
  void AddLines(std::string_view block);
  // One line without its end; `ended`: a line end followed it.
  void AddLine(std::string_view text, bool ended);

 private:
  void WriteHeld();

  ByteSink& sink_;
  std::string held_;
  bool holding_ = false;
  bool heldEnded_ = false;
  bool pendingEnd_ = false;  // a line end to write before the next line
};

struct MessageLine {
  std::string Text;
  std::string_view Ending;  // "\r\n", "\n", "\r", or "" for the last line; static text
  bool EndOfMessage = false;
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}

  // The next line, bytes unchanged, without its line end. `line` keeps its
  // storage (the hot loops read millions of lines).
  MessageLine ReadMessageLine();
  void ReadMessageLine(MessageLine& line);

  // The lines that come next, as many as the buffer holds whole, each with
  // its line end, up to the first one that starts with "-" (which may be a
  // delimiter: lines to read with ReadMessageLine). Empty when the next
  // line is such a line, or the last one. The text stays valid until the
  // next read. Content is read this way in blocks rather than line by line.
  std::string_view ReadPlainLines();

  // Gives `line` back: the next ReadMessageLine returns it (and
  // ReadPlainLines nothing before it). Lines given back come again last
  // given first: a header block that ends without its empty line hands on
  // the lines it read ahead.
  void PutBack(MessageLine line);

  // Lines read from now on are also given to `copy` (lines given back and
  // read again only once), until RemoveCopy.
  void AddCopy(LineCopy& copy) { copies_.push_back(&copy); }
  void RemoveCopy(const LineCopy& copy) { std::erase(copies_, &copy); }

 private:
  // The next line's text [pos_, eol) and the size of its line end; false
  // when the buffer does not hold the whole line yet.
  bool FindLineEnd(size_t& eol, size_t& endingSize);
  void ReadNewLine(MessageLine& line);  // from the buffer, not the lines given back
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
  bool sourceDone_ = false;
  bool lastLineRead_ = false;
  std::vector<MessageLine> putBack_;
  std::vector<LineCopy*> copies_;  // empty but in signed content
};

// The static text of a line end: "\r\n", "\n", "\r" or "".
std::string_view LineEndText(std::string_view bytes);

}  // namespace vellox
