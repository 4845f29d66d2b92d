#pragma once
// What a path names, following links, as the file operations ask it.

#include <string>

namespace vellox {

// False also when the path is empty, missing or unreadable.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);

}  // namespace vellox
