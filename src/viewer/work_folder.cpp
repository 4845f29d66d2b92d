#include "viewer/work_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "shared/atomic_file.h"
#include "shared/file_status.h"
#include "shared/folder_delete.h"

namespace vellox {
namespace {

// Held while a run looks for abandoned folders and makes its own, so that a
// folder just made and not locked yet is never taken for an abandoned one.
constexpr const char* kRootLock = ".lock";
constexpr const char* kFolderLock = ".lock";

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A stamp, or a stamp with "-n".
bool IsWorkFolderName(std::string_view name) {
  if (name.size() < 15 || !AllDigits(name.substr(0, 15))) return false;
  return name.size() == 15 || (name[15] == '-' && AllDigits(name.substr(16)));
}

// The lock file a run holds in its work folder for as long as it lives.
std::string LockFileOf(const std::string& folder) { return folder + "/" + kFolderLock; }

// The lock of a work folder no run holds any more, taken; invalid when a run
// still holds it, or when the folder has no lock file (one of an older
// program that did not lock its folders, which may still be at work).
UniqueFd TakeAbandonedLock(const std::string& folder) {
  UniqueFd lock(open(LockFileOf(folder).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
  if (lock.Valid() && flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) lock.Reset();
  return lock;
}

// The work folders that no run holds: their runs ended without removing them.
void RemoveAbandonedWorkFolders(const std::string& root) {
  UniqueDir entries(opendir(root.c_str()));
  if (!entries) return;
  while (const dirent* entry = readdir(entries.get())) {
    if (!IsWorkFolderName(entry->d_name)) continue;
    const std::string folder = root + entry->d_name;
    const UniqueFd lock = TakeAbandonedLock(folder);
    if (lock.Valid()) DeleteFolder(folder);
  }
}

}  // namespace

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

WorkFolder CreateWorkFolder(const std::string& workRoot,
                            std::chrono::system_clock::time_point when) {
  if (!workRoot.empty()) MakeFolders(workRoot);
  UniqueFd rootLock;
  if (!workRoot.empty() && workRoot.back() == '/' && IsPrivateFolder(workRoot)) {
    rootLock.Reset(open((workRoot + kRootLock).c_str(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (rootLock.Valid() && flock(rootLock.Get(), LOCK_EX) == 0)
      RemoveAbandonedWorkFolders(workRoot);
  }

  const std::string base = workRoot + WorkFolderStamp(when);
  std::string folder = base;
  for (unsigned n = 1; mkdir(folder.c_str(), 0700) != 0; ++n) {
    if (errno != EEXIST || n > 1000)
      throw std::system_error(errno, std::generic_category(),
                              "cannot create the work folder \"" + folder + "\"");
    folder = base + "-" + std::to_string(n);
  }
  UniqueFd lock(open(LockFileOf(folder).c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (lock.Valid()) flock(lock.Get(), LOCK_EX | LOCK_NB);  // new: nobody else holds it
  return WorkFolder(folder + "/", std::move(lock));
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
