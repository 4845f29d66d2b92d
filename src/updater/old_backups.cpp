/*
 * Recognises backup names by their 15-digit ending, and deletes the matching files that sit
 * directly in one folder. FolderScanner first collects every path, then each one is unlinked.
 */
#include "updater/old_backups.h"

#include <unistd.h>

#include <vector>

#include "shared/file_names.h"
#include "shared/folder_scanner.h"

namespace vellox {

bool IsBackupName(std::string_view name) {
  constexpr size_t kStampLength = 15;
  // A name of exactly 15 characters is rejected: at least one character must come before the
  // stamp.
  if (name.size() <= kStampLength) return false;
  for (const char c : name.substr(name.size() - kStampLength))
    if (c < '0' || c > '9') return false;
  return true;
}

int PurgeOldBackups(const std::string& folder) {
  std::vector<std::string> files;
  FolderScanner scanner;
  scanner.Folder = folder;
  scanner.Filter = "*.*";
  scanner.Recursive = false;
  scanner.MaxDepth = 1;
  scanner.OnFile = [&files](FolderScanner&, const std::string& path) { files.push_back(path); };
  scanner.Execute();

  int purged = 0;
  for (const std::string& path : files)
    if (IsBackupName(BaseName(path)) && unlink(path.c_str()) == 0) ++purged;
  return purged;
}

}  // namespace vellox
