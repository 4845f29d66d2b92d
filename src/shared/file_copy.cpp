#include "shared/file_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "shared/unique_fd.h"

namespace vellox {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written <= 0) {
      if (written < 0 && errno == EINTR) continue;
      if (written == 0) errno = EIO;  // no progress: never spin on it
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool CopyFileContents(int from, int to) {
  for (;;) {
    const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (copied == 0) return true;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
    return false;
  }
  // Both offsets moved with what the kernel copied: go on from there.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, std::string_view(buffer, static_cast<size_t>(got)))) return false;
  }
}

bool CopyFileBytes(const std::string& from, const std::string& to) {
  UniqueFd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return false;
  // A new file gets the mode the user's umask leaves, as their other files.
  UniqueFd out(open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.Valid()) return false;
  return CopyFileContents(in.Get(), out.Get()) && close(out.Release()) == 0;
}

}  // namespace vellox
