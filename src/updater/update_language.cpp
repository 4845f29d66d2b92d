#include "updater/update_language.h"

#include "present/language_file.h"
#include "shared/user_language.h"
#include "updater/update_settings.h"
#include "viewer/settings.h"
#include "viewer/viewer_state.h"

namespace vellox {

std::string UpdaterLanguageFile(const std::string& updaterFile) {
  const std::string folder = updaterFile.substr(0, updaterFile.rfind('/'));
  // The program the updater looks after is the viewer whose settings name
  // the language; without update.ini, the viewer's usual name.
  std::string viewer = ReadUpdateSettings(SettingsFileOf(updaterFile)).programFile;
  if (viewer.empty()) viewer = "vellox";
  ViewerState viewerState;
  viewerState.SettingsFile = SettingsFileName(folder + "/" + viewer);
  LoadSettings(viewerState);
  // A portable folder holds the language files beside the programs.
  return ChooseLanguageFile(LanguageHome(folder, folder), viewerState.Language, GetUserLanguageAbbrev());
}

}  // namespace vellox
