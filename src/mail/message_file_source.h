#pragma once
// Turns a stored message file into the reader's stream, as it is read:
// every line (ended by CR LF, CR or LF; a last line without one counts)
// followed by CR LF, a "." put before each line that starts with ".", and
// then an empty line, a "." line and an empty line. Files on disk are not
// dot-stuffed, so the extra dot makes the reader's un-stuffing give back the
// file as it is, and a lone "." line stays content.

#include <string>

#include "mail/byte_source.h"

namespace vellox {

class MessageFileSource final : public ByteSource {
 public:
  // Throws EIdException when the file cannot be opened.
  explicit MessageFileSource(const std::string& path);
  ~MessageFileSource() override;
  MessageFileSource(const MessageFileSource&) = delete;
  MessageFileSource& operator=(const MessageFileSource&) = delete;

  size_t Read(char* into, size_t room) override;

 private:
  bool Refill();

  int fd_ = -1;
  std::string in_;        // raw bytes read from the file
  size_t inPos_ = 0;
  std::string out_;       // transformed bytes not yet handed out
  size_t outPos_ = 0;
  bool atLineStart_ = true;
  bool pendingCR_ = false;  // a CR was the last byte seen; LF may follow
  bool fileDone_ = false;
  bool trailerDone_ = false;
};

}  // namespace vellox
