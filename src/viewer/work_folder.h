#pragma once
// Work folders: one per opened message, under the work root, named by the
// local time of the open.

#include <chrono>
#include <string>
#include <string_view>

namespace vellox {

// "yymmddhhnnsszzz" in local time (15 digits).
std::string WorkFolderStamp(std::chrono::system_clock::time_point when);

// Creates <workRoot><stamp>/ (and the root's missing parents) and returns it
// with a final "/". The folder is made exclusively: when another viewer made
// one with the same stamp, "-1", "-2", ... is added, so two runs never share
// a folder. Throws std::system_error when no folder can be made.
std::string CreateWorkFolder(const std::string& workRoot,
                             std::chrono::system_clock::time_point when);

// Removes the folder with its contents when it exists, is longer than 8
// characters and holds `title` (case-sensitive): a path that does not look
// like one of ours is left alone. True when it was removed.
bool RemoveWorkFolder(const std::string& folder, std::string_view title);

}  // namespace vellox
