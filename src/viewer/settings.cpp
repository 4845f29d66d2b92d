/*
 * Finds, reads and writes the viewer's settings file. StartUp stores the path SettingsFileName
 * picks in ViewerState::SettingsFile, and LoadSettings and SaveSettings then use only that field:
 * a path of "" turns loading into fixed defaults and saving into nothing. Both functions use the
 * same three keys under one section.
 */
#include "viewer/settings.h"


#include "shared/atomic_file.h"
#include "shared/file_names.h"
#include "shared/file_status.h"
#include "shared/ini_file.h"
#include "shared/special_folders.h"
#include "shared/work_root.h"

namespace vellox {
namespace {

constexpr std::string_view kSection = "General";

}  // namespace

std::string SettingsFileName(std::string_view programPath) {
  const std::string besideProgram = std::string(programPath) + ".ini";
  // A file beside the program wins, so /opt/v/vellox gives /opt/v/vellox.ini when that exists; an
  // empty path skips the test, which would otherwise look for ".ini" in the current folder.
  if (!programPath.empty() && IsRegularFile(besideProgram)) return besideProgram;
  const std::string config = GetSpecialFolder(CSIDL_APPDATA);
  if (config.empty()) return {};
  // The title before any language file could change it.
  return config + "/" + kApplicationTitle + "/" + FileNameWithoutExt(programPath) + ".ini";
}

void LoadSettings(ViewerState& state) {
  if (!state.SettingsFile.empty()) {
    const IniFile ini(state.SettingsFile);
    state.LinksDisabled = ini.ReadInteger(kSection, "DesactiverHyperliens", 1) != 0;
    state.Language = ini.ReadString(kSection, "Lang", "");
    state.RemoteContentAllowed = ini.ReadInteger(kSection, "ContenuDistant", 0) != 0;
  } else {
    // These match the read defaults, so a run with no settings place acts like one whose file
    // lacks the keys.
    state.LinksDisabled = true;
    state.Language.clear();
    state.RemoteContentAllowed = false;
  }
  if (state.WorkRoot.empty()) {
    state.WorkRoot = UserWorkRoot();
    if (state.WorkRoot.back() != '/') state.WorkRoot += '/';
  }
}

void SaveSettings(const ViewerState& state) {
  if (state.SettingsFile.empty()) return;
  const size_t slash = state.SettingsFile.rfind('/');
  // A slash at position 0 leaves only the root, which needs no making.
  if (slash != std::string::npos && slash > 0) MakeFolders(state.SettingsFile.substr(0, slash));
  IniFile ini(state.SettingsFile);
  ini.WriteInteger(kSection, "DesactiverHyperliens", state.LinksDisabled ? 1 : 0);
  ini.WriteString(kSection, "Lang", state.Language);
  ini.WriteInteger(kSection, "ContenuDistant", state.RemoteContentAllowed ? 1 : 0);
  ini.UpdateFile();
}

}  // namespace vellox
