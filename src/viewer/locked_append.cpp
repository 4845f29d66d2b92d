#include "viewer/locked_append.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "shared/atomic_file.h"
#include "shared/file_copy.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

[[noreturn]] void Fail(int error, const char* what, const std::string& path) {
  throw std::system_error(error, std::generic_category(),
                          std::string(what) + " \"" + path + "\"");
}

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  return path.substr(0, slash);
}

bool EndsWithLineBreak(int fd, off_t size) {
  if (size == 0) return true;
  char last = 0;
  if (pread(fd, &last, 1, size - 1) != 1) return false;
  return last == '\n' || last == '\r';
}

}  // namespace

std::string CrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

void AppendLinesLocked(const std::string& path, std::string_view lines) {
  const std::string folder = ParentFolder(path);
  if (!folder.empty()) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 && !MakeFolders(folder, 0777))
      Fail(errno, "cannot create the folder of", path);
  }
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  if (!fd.Valid()) Fail(errno, "cannot open", path);
  struct stat st {};
  if (fstat(fd.Get(), &st) != 0) Fail(errno, "cannot examine", path);
  if (!S_ISREG(st.st_mode)) Fail(EINVAL, "not a regular file:", path);
  while (flock(fd.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) Fail(errno, "cannot lock", path);
  }
  // The size only counts once the lock is held: another run may just have appended.
  if (fstat(fd.Get(), &st) != 0) Fail(errno, "cannot examine", path);
  const off_t before = st.st_size;
  std::string bytes;
  if (!EndsWithLineBreak(fd.Get(), before)) bytes = "\r\n";
  bytes.append(lines);

  if (!WriteAll(fd.Get(), bytes)) {
    const int error = errno;
    if (ftruncate(fd.Get(), before) != 0) {
      // Nothing more can be done: the error below says the write failed.
    }
    Fail(error, "cannot write", path);
  }
  // The lock goes with the descriptor.
}

}  // namespace vellox
