/*
 * Reads the reader's bytes either from a string held in memory, moving a position forward, or from
 * a file descriptor opened once and closed on destruction; both report the end as 0.
 */
#include "mail/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mail/mail_error.h"

namespace vellox {

size_t StringSource::Read(char* into, size_t room) {
  const size_t n = std::min(room, data_.size() - pos_);
  std::memcpy(into, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

FileSource::FileSource(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // A folder opens read-only without error, so it is closed here and reported as EISDIR for the
  // message below.
  if (fd_ >= 0 && (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    errno = EISDIR;
  }
  if (fd_ < 0) throw MailError("Cannot open file " + path + ": " + std::strerror(errno));
}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

size_t FileSource::Read(char* into, size_t room) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, room);
    // A call interrupted by a signal is retried.
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) throw MailError(std::string("Error reading file: ") + std::strerror(errno));
  }
}

}  // namespace vellox
