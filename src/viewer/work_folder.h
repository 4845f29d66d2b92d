#pragma once
// Work folders: one per opened message, under the work root, named by the
// local time of the open. A run holds a lock on a file in its folder
// (".lock") for as long as it uses it, so that the next run can tell the
// folders of runs that were killed from those of runs still at work.

#include <chrono>
#include <string>
#include <string_view>

#include "shared/unique_fd.h"

namespace vellox {

// "yymmddhhnnsszzz" in local time (15 digits).
std::string WorkFolderStamp(std::chrono::system_clock::time_point when);

// A work folder in use: the lock lasts as long as the object (or the process).
class WorkFolder {
 public:
  WorkFolder() = default;
  WorkFolder(std::string path, UniqueFd lock) : path_(std::move(path)), lock_(std::move(lock)) {}

  const std::string& Path() const { return path_; }  // ends with "/"; "" for none

 private:
  std::string path_;
  UniqueFd lock_;
};

// Creates <workRoot><stamp>/ (and the root's missing parents) and locks it.
// The folder is made exclusively: when another viewer made one with the same
// stamp, "-1", "-2", ... is added, so two runs never share a folder. When
// the root is a private folder of this user, the work folders in it whose
// lock no live run holds (left by killed runs) are removed first; a folder
// without a lock file is left alone. Throws
// std::system_error when no folder can be made.
WorkFolder CreateWorkFolder(const std::string& workRoot,
                            std::chrono::system_clock::time_point when);

// Removes the folder with its contents when it exists, is longer than 8
// characters and holds `title` (case-sensitive): a path that does not look
// like one of ours is left alone. True when it was removed.
bool RemoveWorkFolder(const std::string& folder, std::string_view title);

}  // namespace vellox
