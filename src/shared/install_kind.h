#pragma once

#include <string>

namespace vellox {

// True when the programs in `folder` belong to a system-wide installation
// (under /usr, or a folder the user cannot write): the system's package
// manager updates those, the updater leaves them alone.
bool IsSystemWideInstall(const std::string& folder);

}  // namespace vellox
