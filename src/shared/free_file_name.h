#pragma once

#include <string>

namespace vellox {

// The path itself when nothing exists there (a dangling link counts as
// existing), else the first of "name (1).ext", "name (2).ext", ... that is free.
std::string FreeFileName(const std::string& path);

}  // namespace vellox
