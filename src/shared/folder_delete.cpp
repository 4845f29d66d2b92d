#include "shared/folder_delete.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "shared/unique_fd.h"

namespace vellox {
namespace {

// Removes the entry `name` of the folder open at `parent`. Every step goes
// through the parent's descriptor with no-follow flags, so a folder swapped
// for a link while the walk runs cannot lead it elsewhere.
bool RemoveEntry(int parent, const char* name) {
  struct stat st {};
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlinkat(parent, name, 0) == 0 || errno == ENOENT;

  UniqueFd folder(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder.Valid()) return false;
  const int folderFd = folder.Get();
  UniqueDir stream(fdopendir(folder.Release()));
  if (!stream) {
    close(folderFd);
    return false;
  }

  bool ok = true;
  while (const dirent* entry = readdir(stream.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    ok = RemoveEntry(dirfd(stream.get()), entry->d_name) && ok;
  }
  stream.reset();
  return ok && (unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

}  // namespace

bool DeleteFolder(const std::string& path) {
  // A final "/" would make the system follow a link named by the path.
  std::string target = path;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  if (target.empty() || target == "/" || target.find('\0') != std::string::npos) return false;

  struct stat st {};
  if (lstat(target.c_str(), &st) != 0) return false;
  return RemoveEntry(AT_FDCWD, target.c_str());
}

}  // namespace vellox
