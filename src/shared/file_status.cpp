/*
 * Answers what a path names through stat, which follows links, or lstat, which does not.
 */
#include "shared/file_status.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vellox {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsPrivateFolder(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();  // a final "/" follows links
  struct stat st {};
  // lstat makes a link to a folder fail S_ISDIR. A mode with no 0077 bits gives group and others
  // no access at all. A path of "/" is kept whole by the size > 1 check.
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

}  // namespace vellox
