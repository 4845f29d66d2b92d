#pragma once

#include <string>

namespace vellox {

// The path itself when nothing exists there (a dangling link counts as
// existing), else the first of "name (1).ext", "name (2).ext", ... that is free.
std::string FreeFileName(const std::string& path);

// "name (n).ext" for the path "name.ext" (the number goes at the end of a name
// without extension, and ".profile" has none); the path itself for n = 0.
std::string NumberedFileName(const std::string& path, unsigned n);

}  // namespace vellox
