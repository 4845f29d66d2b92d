#include "shared/work_root.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "shared/special_folders.h"

namespace vellox {

namespace {

bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

std::string MakeWorkRoot() {
  const std::string temp = GetTempDirectory();
  const std::string base = temp + kApplicationTitle + "-" + std::to_string(geteuid());
  if (mkdir(base.c_str(), 0700) == 0 || IsPrivateFolder(base)) return base + "/";
  // Someone else's folder, a link, or a file in the way: never use it.
  std::string pattern = base + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) != nullptr) return std::string(buf.data()) + "/";
  return temp;  // last resort; files are still created exclusively
}

}  // namespace

const std::string& UserWorkRoot() {
  static const std::string root = MakeWorkRoot();
  return root;
}

}  // namespace vellox
