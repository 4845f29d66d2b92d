#pragma once
// What a path names, as the file operations ask it.

#include <string>

namespace vellox {

// These follow links. False also when the path is empty, missing or unreadable.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);

// A folder itself (a link to one is not) that this user owns and nobody else
// may enter: where the program keeps what others must not plant or read.
bool IsPrivateFolder(std::string path);

}  // namespace vellox
