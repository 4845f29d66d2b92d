#pragma once
#include <string>

namespace vellox {

// $TMPDIR when set and absolute, else /tmp/; always ends with "/".
std::string GetTempDirectory();

}  // namespace vellox
