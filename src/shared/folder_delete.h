#pragma once

#include <string>

namespace vellox {

// Deletes the file or folder at the path with everything inside, for good.
// Symbolic links are removed as links: nothing outside the folder is touched,
// whatever a link inside it points to. True when the path is gone.
bool DeleteFolder(const std::string& path);

}  // namespace vellox
