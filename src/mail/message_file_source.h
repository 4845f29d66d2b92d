#pragma once
// Turns a stored message into the reader's stream as it is read: the file's
// bytes with their own line ends (CR LF, LF or a lone CR), a "." put before
// each line that starts with ".", and then CR LF, a "." line and an empty
// line. Files on disk are not dot-stuffed, so the extra dot makes the
// reader's un-stuffing give back the file as it is, and a lone "." line stays
// content. The CR LF before the "." line ends the last line when the file
// does not, and is an empty last line when it does: either way the line end
// before the end-of-message line is not content, so a part that runs to the
// end of the file keeps exactly the file's bytes. A file that is all header
// and has no final line end gets one more CR LF, the empty line that ends its
// header block, so that its (empty) body is read as before.

#include <string>
#include <vector>

#include "mail/byte_source.h"

namespace vellox {

class MessageStreamSource final : public ByteSource {
 public:
  explicit MessageStreamSource(ByteSource& raw) : raw_(raw) {}
  size_t Read(char* into, size_t room) override;

 private:
  bool Refill();

  ByteSource& raw_;
  std::string in_;   // raw bytes of the last read
  std::string out_;  // transformed bytes not yet handed out
  std::vector<size_t> dots_;  // where in in_ a line starts with "."
  size_t outPos_ = 0;
  bool atLineStart_ = true;
  bool lineHasContent_ = false;  // the current line has bytes before its end
  bool previousCR_ = false;      // the last byte was a CR: an LF now completes it
  bool sawEmptyLine_ = false;    // the header block has ended
  bool rawDone_ = false;
  bool trailerDone_ = false;
};

// A message file, read through MessageStreamSource.
class MessageFileSource final : public ByteSource {
 public:
  // Throws MailError when the file cannot be opened.
  explicit MessageFileSource(const std::string& path) : file_(path), stream_(file_) {}
  size_t Read(char* into, size_t room) override { return stream_.Read(into, room); }

 private:
  FileSource file_;
  MessageStreamSource stream_;
};

}  // namespace vellox
