/*
 * Maps an application title to a per-user INI file and reads or writes single values in its
 * Software\<title> section. Each call loads the file afresh and writes it back only when something
 * changed.
 */
#include "shared/registry_store.h"

#include "shared/ini_file.h"
#include "shared/special_folders.h"

namespace vellox {
namespace {

std::string SectionFor(std::string_view title) { return "Software\\" + std::string(title); }

}  // namespace

std::string RegistryFileName(std::string_view title) {
  // Titles that could leave the config folder, or that name no folder, give "", and every caller
  // then does nothing.
  if (title.empty() || title == "." || title == ".." || title.find('/') != std::string_view::npos ||
      title.find('\0') != std::string_view::npos)
    return {};
  const std::string config = GetSpecialFolder(CSIDL_APPDATA);
  if (config.empty()) return {};
  return config + "/" + std::string(title) + "/registry.ini";
}

void WriteRegistryString(std::string_view title, std::string_view name, std::string_view value) {
  const std::string file = RegistryFileName(title);
  if (file.empty()) return;
  IniFile ini(file);
  // The file is written only when the section, name and value were storable; a refused one leaves
  // the file untouched.
  if (ini.WriteString(SectionFor(title), name, value)) ini.UpdateFile();
}

std::string ReadRegistryString(std::string_view title, std::string_view name) {
  const std::string file = RegistryFileName(title);
  if (file.empty()) return {};
  IniFile ini(file);
  const std::string section = SectionFor(title);
  if (!ini.SectionExists(section)) {
    if (ini.AddSection(section)) ini.UpdateFile();
    return {};
  }
  return ini.ReadString(section, name);
}

}  // namespace vellox
