#include "shared/work_root.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "shared/file_status.h"
#include "shared/special_folders.h"
#include "shared/unique_fd.h"

namespace vellox {

namespace {

// A "<base>-XXXXXX" folder an earlier run made, when it is still ours alone.
std::string EarlierFallback(const std::string& tempFolder, const std::string& baseName) {
  UniqueDir folder(opendir(tempFolder.c_str()));
  if (!folder) return {};
  const std::string prefix = baseName + "-";
  while (const dirent* entry = readdir(folder.get())) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (IsPrivateFolder(tempFolder + name)) return tempFolder + name + "/";
  }
  return {};
}

}  // namespace

std::string WorkRootIn(const std::string& tempFolder) {
  const std::string baseName = std::string(kApplicationTitle) + "-" + std::to_string(geteuid());
  const std::string base = tempFolder + baseName;
  if (mkdir(base.c_str(), 0700) == 0 || IsPrivateFolder(base)) return base + "/";
  // Someone else's folder, a link, or a file in the way: never use it.
  if (std::string earlier = EarlierFallback(tempFolder, baseName); !earlier.empty())
    return earlier;
  std::string pattern = base + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) != nullptr) return std::string(buf.data()) + "/";
  return tempFolder;  // last resort; files are still created exclusively
}

const std::string& UserWorkRoot() {
  static const std::string root = WorkRootIn(GetTempDirectory());
  return root;
}

}  // namespace vellox
