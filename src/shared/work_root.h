#pragma once
// The per-user folder under the temporary folder that holds the work folders
// and the reader's temporary files: <temp>/Vellox-<uid>/, mode 0700.

#include <string>

namespace vellox {

inline constexpr const char* kApplicationTitle = "Vellox";

// Created on first use. When <temp>/Vellox-<uid> exists but is a symlink, not
// a directory, or not owned by this user, a fresh private folder made by
// mkdtemp (still named after the title) is used instead. Ends with "/".
const std::string& UserWorkRoot();

}  // namespace vellox
