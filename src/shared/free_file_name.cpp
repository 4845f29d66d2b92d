#include "shared/free_file_name.h"

#include <sys/stat.h>

namespace vellox {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string FreeFileName(const std::string& path) {
  if (!Exists(path)) return path;
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();  // ".profile" has no extension
  const std::string stem = path.substr(0, dot);
  const std::string extension = path.substr(dot);
  for (unsigned n = 1;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
    if (!Exists(candidate)) return candidate;
  }
}

}  // namespace vellox
