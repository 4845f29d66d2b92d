/*
 * Resolves the folder's real path. An unresolvable folder, anything under /usr, or a folder the
 * user cannot write counts as system-wide.
 */
#include "shared/install_kind.h"

#include <unistd.h>

#include <filesystem>

namespace vellox {

bool IsSystemWideInstall(const std::string& folder) {
  std::error_code error;
  const std::string real = std::filesystem::canonical(folder, error).string();
  if (error) return true;
  return real == "/usr" || real.rfind("/usr/", 0) == 0 || access(real.c_str(), W_OK) != 0;
}

}  // namespace vellox
