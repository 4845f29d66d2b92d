#pragma once
// Turns a stored message into the reader's stream as it is read: every line
// (ended by CR LF, CR or LF; a last line without one counts) followed by
// CR LF, a "." put before each line that starts with ".", and then an empty
// line, a "." line and an empty line. Files on disk are not dot-stuffed, so
// the extra dot makes the reader's un-stuffing give back the file as it is,
// and a lone "." line stays content.

#include <string>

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
  size_t outPos_ = 0;
  bool atLineStart_ = true;
  bool pendingCR_ = false;  // the last byte was a CR; an LF after it is its pair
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
