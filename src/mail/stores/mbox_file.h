#pragma once
// An mbox file: messages one after the other, each after its postmark, a
// line starting with "From " (the envelope sender and a date). A postmark
// starts the file or follows an empty line, the one its writer puts after
// every message; a "From " line inside a paragraph stays in the message.
// Writers quote a message's own lines that start with "From " as ">From "
// (and ">From " as ">>From ", and so on): read back, such a line loses one
// ">".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mail/byte_source.h"

namespace vellox {

// Where one message lies in the file: from the line after its postmark up
// to the empty line before the next postmark (or to the end of the file,
// without a last empty line).
struct MboxRange {
  std::uint64_t Begin = 0;
  std::uint64_t End = 0;
};

class MboxFile {
 public:
  // Opens the file and finds its messages in one pass, reading it in blocks
  // (memory does not grow with the file, only with the number of
  // messages); the file is closed again. Text before the first postmark is a message of its own
  // unless it is blank. Throws MailError when the file cannot be read.
  explicit MboxFile(const std::string& path);
  ~MboxFile();
  MboxFile(const MboxFile&) = delete;
  MboxFile& operator=(const MboxFile&) = delete;

  const std::vector<MboxRange>& Messages() const { return messages_; }

  // The bytes of message `index`, unquoted, read from the file as the
  // reader asks for them. Each source opens the file for itself (a tree may
  // hold more mbox files than a process may keep open), so sources of one
  // file may be read at the same time from different threads. Throws
  // MailError when the file cannot be opened again.
  std::unique_ptr<ByteSource> Open(size_t index) const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::vector<MboxRange> messages_;
};

}  // namespace vellox
