/*
 * Gives $TMPDIR when it is absolute, else "/tmp/", always with a final slash.
 */
#include "shared/temp_directory.h"

#include <cstdlib>

namespace vellox {

std::string GetTempDirectory() {
  const char* env = std::getenv("TMPDIR");
  std::string dir = (env != nullptr && env[0] == '/') ? env : "/tmp/";
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace vellox
