/*
 * Locates the updater's settings file and turns its MiseAJour section into UpdateSettings.
 */
#include "updater/update_settings.h"

#include "shared/file_names.h"
#include "shared/ini_file.h"

namespace vellox {

std::string SettingsFileOf(const std::string& programPath) {
  const size_t slash = programPath.rfind('/');
  // A bare "update" with no folder gives "update.ini", with no folder in front.
  const std::string folder = slash == std::string::npos ? "" : programPath.substr(0, slash + 1);
  return folder + FileNameWithoutExt(programPath) + ".ini";
}

UpdateSettings ReadUpdateSettings(const std::string& iniPath) {
  const IniFile ini(iniPath);
  UpdateSettings settings;
  settings.programFile = ini.ReadString("MiseAJour", "localversion");
  settings.controlFileUrl = ini.ReadString("MiseAJour", "ControlFile");
  settings.publicKey = ini.ReadString("MiseAJour", "PublicKey");
  // Only exactly 1 allows plain http; any other value leaves it refused.
  settings.allowHttp = ini.ReadInteger("MiseAJour", "AllowHttp", 0) == 1;
  return settings;
}

}  // namespace vellox
