#pragma once
// The per-user folder under the temporary folder that holds the work folders:
// <temp>/Vellox-<uid>/, mode 0700.

#include <string>

namespace vellox {

inline constexpr const char* kApplicationTitle = "Vellox";

// The work root in `tempFolder` (ending with "/"), created when missing. When
// <temp>/Vellox-<uid> exists but is a symlink, not a directory, or not a
// private folder of this user, a private "Vellox-<uid>-XXXXXX" folder is used
// instead: one left by an earlier run when there is one, else a new one made
// by mkdtemp, so that runs do not leave a new folder each. Ends with "/".
std::string WorkRootIn(const std::string& tempFolder);

// WorkRootIn(GetTempDirectory()), decided on first use.
const std::string& UserWorkRoot();

}  // namespace vellox
