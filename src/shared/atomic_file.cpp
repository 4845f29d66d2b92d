/*
 * Replaces files by writing a temporary file and renaming it, and creates chains of folders.
 * WriteFileAtomically resolves a symbolic link to its destination and makes the parent folder with
 * MakeFolders. It then writes through a mkostemp file whose descriptor FdCloser owns, and renames
 * only after the write, fsync and close all succeed.
 */
#include "shared/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "shared/file_copy.h"
#include "shared/file_status.h"

namespace vellox {
namespace {

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  ~FdCloser() { Close(); }
  // The descriptor is set to -1 before closing, so the destructor does nothing after an explicit
  // Close; the result is true when nothing was open.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || close(fd) == 0;
  }

 private:
  int fd_;
};

std::string ResolveLink(const std::string& path) {
  struct stat st {};
  // A path that is not a link, or that lstat cannot read, comes back unchanged.
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> target(realpath(path.c_str(), nullptr), &std::free);
  // When realpath fails, as for a dangling link, the link's own path is used.
  return target ? std::string(target.get()) : path;
}

}  // namespace

bool MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  // Starting the search at index 1 skips the leading "/" of an absolute path; "/a/b" creates "/a",
  // then "/a/b".
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    // EEXIST is accepted even for a part that is a plain file; the IsDirectory check at the end
    // rejects that case.
    if (!prefix.empty() && mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsDirectory(path);
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
  if (path.empty() || path.back() == '/') return false;
  const std::string target = ResolveLink(path);
  const size_t slash = target.rfind('/');
  // slash > 0 means that a file directly in "/" needs no folder.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(target.substr(0, slash)))
    return false;

  std::string temp = target + ".XXXXXX";
  // mkostemp replaces the six X's and creates the file with mode 0600.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  FdCloser closer(fd);

  struct stat existing {};
  // Only an existing target passes its permission bits on; a new file keeps the temporary file's
  // 0600.
  if (stat(target.c_str(), &existing) == 0) fchmod(fd, existing.st_mode & 07777);

  // Closing comes before the rename so that a failing close also stops the replacement, and the &&
  // order renames only after every step succeeds.
  const bool ok = WriteAll(fd, content) && fsync(fd) == 0 && closer.Close() &&
                  rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace vellox
