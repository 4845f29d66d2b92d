#pragma once
// The updater's own settings file: its path with the extension replaced by
// ".ini" (update.ini beside update), section MiseAJour.

#include <string>

namespace vellox {

struct UpdateSettings {
  std::string programFile;     // localversion: the program looked after, relative to the folder
  std::string controlFileUrl;  // ControlFile
  std::string publicKey;       // PublicKey: base64 Ed25519 key that signs the control file
  bool allowHttp = false;      // AllowHttp=1 lets plain http through (local tests)
};

std::string SettingsFileOf(const std::string& programPath);

// A missing or unreadable file gives empty settings.
UpdateSettings ReadUpdateSettings(const std::string& iniPath);

}  // namespace vellox
