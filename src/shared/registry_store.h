#pragma once
// The few per-user values the programs keep between runs. They live in
// <config>/<title>/registry.ini, section [Software\<title>], <config> being
// GetSpecialFolder(CSIDL_APPDATA).

#include <string>
#include <string_view>

namespace vellox {

// The store's file for an application title; "" when there is no config
// folder or the title cannot name a folder ("", ".", "..", or holding "/").
std::string RegistryFileName(std::string_view title);

// Writes the value, creating the file and section as needed. Failures are ignored.
void WriteRegistryString(std::string_view title, std::string_view name, std::string_view value);

// The value, or "" when it is missing or anything fails. Like opening a
// registry key for reading, this creates the title's empty section when it
// does not exist yet.
std::string ReadRegistryString(std::string_view title, std::string_view name);

}  // namespace vellox
