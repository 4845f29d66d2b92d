#include "mail/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "mail/mail_error.h"
#include "shared/file_copy.h"
#include "shared/file_status.h"
#include "shared/work_root.h"

namespace vellox {

namespace {

constexpr size_t kSinkBuffer = 1 << 16;

}  // namespace

std::string NewTempFileName(const std::string& folder, int& fd) {
  std::string prefix = IsDirectory(folder) ? folder : UserWorkRoot();
  if (prefix.back() != '/') prefix += '/';
  // The counter starts at the millisecond tick and then goes on from the last
  // name handed out, so a message with thousands of attachments does not
  // probe every name already taken again for each new file. Threads reading
  // messages side by side share it; O_EXCL settles a name two of them try.
  static std::atomic<uint32_t> next = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now().time_since_epoch()).count());
  uint32_t counter = next.load(std::memory_order_relaxed);
  for (int attempt = 0; attempt < 100000; ++attempt, ++counter) {
    char name[24];
    std::snprintf(name, sizeof name, "Qvex%08X.tmp", counter);
    std::string path = prefix + name;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      next.store(counter + 1, std::memory_order_relaxed);
      return path;
    }
    if (errno != EEXIST) break;
  }
  throw MailError("Cannot create a temporary file in " + prefix);
}

TempFileSink::~TempFileSink() {
  if (fd_ >= 0) ::close(fd_);
}

void TempFileSink::Write(std::string_view bytes) {
  written_ += bytes.size();
  if (buffer_.size() + bytes.size() > kSinkBuffer) {
    Flush();
    if (bytes.size() >= kSinkBuffer) {
      if (!WriteAll(fd_, bytes))
        throw MailError("Error writing attachment data.");
      return;
    }
  }
  if (buffer_.capacity() < kSinkBuffer) buffer_.reserve(kSinkBuffer);
  buffer_.append(bytes);
}

void TempFileSink::Flush() {
  if (buffer_.empty()) return;
  const bool ok = WriteAll(fd_, buffer_);
  buffer_.clear();
  if (!ok) throw MailError("Error writing attachment data.");
}

void TempFileSink::Close() {
  if (fd_ < 0) return;
  Flush();
  const int rc = ::close(std::exchange(fd_, -1));
  if (rc != 0 && errno != EINTR) throw MailError("Error writing attachment data.");
}

}  // namespace vellox
