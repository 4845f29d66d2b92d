#pragma once

#include <string>
#include <string_view>

namespace vellox {

// Replaces the file's content all at once: the bytes go to a temporary file in
// the same folder, are flushed to disk, and the temporary file is renamed over
// the target, so a reader or a crash sees the old content or the new one, never
// half of it. Missing parent folders are created (mode 0700). A target that is
// a symbolic link has its destination replaced, not the link. An existing
// file's permissions are kept; a new file gets 0600. Returns false on failure,
// leaving the old file untouched.
bool WriteFileAtomically(const std::string& path, std::string_view content);

// Creates the folder and its missing parents, each with the given mode.
bool MakeFolders(const std::string& path, unsigned mode = 0700);

}  // namespace vellox
