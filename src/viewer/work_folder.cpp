#include "viewer/work_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "shared/atomic_file.h"
#include "shared/folder_delete.h"

namespace vellox {

std::string WorkFolderStamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const time_t seconds = system_clock::to_time_t(when);
  const auto millis =
      duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d%03d", local.tm_year % 100,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis < 0 ? millis + 1000 : millis));
  return text;
}

std::string CreateWorkFolder(const std::string& workRoot,
                             std::chrono::system_clock::time_point when) {
  if (!workRoot.empty()) MakeFolders(workRoot);
  const std::string base = workRoot + WorkFolderStamp(when);
  std::string folder = base;
  for (unsigned n = 1; mkdir(folder.c_str(), 0700) != 0; ++n) {
    if (errno != EEXIST || n > 1000)
      throw std::system_error(errno, std::generic_category(),
                              "cannot create the work folder \"" + folder + "\"");
    folder = base + "-" + std::to_string(n);
  }
  return folder + "/";
}

bool RemoveWorkFolder(const std::string& folder, std::string_view title) {
  if (folder.size() <= 8 || folder.find(title) == std::string::npos) return false;
  struct stat st {};
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return DeleteFolder(path);
}

}  // namespace vellox
