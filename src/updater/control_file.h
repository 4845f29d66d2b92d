#pragma once
// Reading a downloaded control file: which version is published, whether it is
// meant for the program looked after here, and which files make it up.

#include <string>
#include <string_view>
#include <vector>

#include "updater/update_entry.h"

namespace vellox {

struct PublishedUpdate {
  // The version the window shows as available: "newversion", or the installed
  // version when that one is higher.
  std::string shownVersion = "0.0.0.0";
  bool offered = false;
  std::vector<UpdateEntry> entries;  // only when offered
};

// `programFile` is the local "localversion" setting; `installedVersion` the
// program file's FileVersion ("" compares as 0.0.0.0).
PublishedUpdate ReadControlFile(std::string_view text, std::string_view programFile,
                                std::string_view installedVersion);

}  // namespace vellox
