#pragma once
// The reader's temporary data files: created exclusively (never opening a
// file or link that is already there), readable by this user only.

#include <string>

#include "mail/byte_sink.h"

namespace vellox {

// Creates a new empty file "Qvex<8 hex digits>.tmp" in `folder` (the per-user
// work root when empty or missing) and returns its path with an open
// descriptor in `fd`. Throws MailError when no file can be created.
std::string NewTempFileName(const std::string& folder, int& fd);

// Buffered writes to a descriptor it owns; closes it on destruction.
class TempFileSink final : public ByteSink {
 public:
  explicit TempFileSink(int fd) : fd_(fd) {}
  ~TempFileSink() override;
  TempFileSink(const TempFileSink&) = delete;
  TempFileSink& operator=(const TempFileSink&) = delete;

  void Write(std::string_view bytes) override;
  // Flushes and closes; throws MailError when the data could not be written.
  void Close();
  unsigned long long Written() const { return written_; }

 private:
  void Flush();
  int fd_;
  std::string buffer_;
  unsigned long long written_ = 0;
};

}  // namespace vellox
