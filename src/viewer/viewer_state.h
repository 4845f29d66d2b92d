#pragma once
// What the main window knows about the run, held apart from any window so
// that a batch run needs none.

#include <string>

#include "shared/work_root.h"

namespace vellox {

struct ViewerState {
  std::string FFileName;   // the file being shown; "" when none
  std::string FWorkFolder; // the current work folder, ends with "/"; "" before the first open
  bool FBatch = false;
  std::string FExportLog;
  std::string FExportCsv;
  std::string FExportPj;
  std::string FWorkRoot;   // ends with "/"
  bool FDesactiverHyperliens = false;
  std::string FLang;

  // Decided once at start-up; "" when there is no place for settings.
  std::string SettingsFile;
  // True when the "Merci" value was empty or missing at start-up.
  bool ReminderDue = false;
  // The title in force: work folders are removed only while their path holds it.
  std::string ApplicationTitle = kApplicationTitle;
};

}  // namespace vellox
