#pragma once
// Whether the desktop has a program for a type of file, by the freedesktop.org
// rules for MIME applications: a double click on an attachment that nothing
// opens should say so instead of failing out of sight.

#include <string>
#include <vector>

namespace vellox {

// The desktop entry ("org.example.Viewer.desktop") that opens files of the
// first of `types` that has one (a type, then its broader types): the
// defaults and added associations of the mimeapps.list files (user's first),
// then the entries of the applications folders whose MimeType lists the type.
// Only entries that exist and are not hidden count. Empty when none. The
// folders come from XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME and
// XDG_DATA_DIRS, with their usual defaults.
std::string DesktopHandlerFor(const std::vector<std::string>& types);

// The file of the desktop entry `id` in the first applications folder that
// has it; empty when none has it or it is hidden.
std::string DesktopEntryFile(const std::string& id);

}  // namespace vellox
