/*
 * Builds numbered variants of a path and returns the first one where lstat finds nothing. Because
 * lstat is used, a dangling link counts as taken.
 */
#include "shared/free_file_name.h"

#include <sys/stat.h>

namespace vellox {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string NumberedFileName(const std::string& path, unsigned n) {
  if (n == 0) return path;
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // For "dir/a.b/file" the last dot lies before the name starts, so the number goes at the end:
  // "dir/a.b/file (1)". For "a/b.txt" with n = 2 the result is "a/b (2).txt".
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();  // ".profile" has no extension
  std::string numbered = path.substr(0, dot);
  numbered += " (" + std::to_string(n) + ")";
  numbered.append(path, dot);
  return numbered;
}

std::string FreeFileName(const std::string& path) {
  for (unsigned n = 0;; ++n) {
    std::string candidate = NumberedFileName(path, n);
    if (!Exists(candidate)) return candidate;
  }
}

}  // namespace vellox
