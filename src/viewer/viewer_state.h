#pragma once
// What the main window knows about the run, held apart from any window so
// that a batch run needs none.

#include <string>

#include "shared/work_root.h"

namespace vellox {

struct ViewerState {
  std::string ProgramPath; // the viewer's program file: restarts and the updater start from it
  std::string FileName;   // the file being shown; "" when none
  std::string WorkFolder; // the current work folder, ends with "/"; "" before the first open
  bool Batch = false;
  std::string ExportLog;
  std::string ExportCsv;
  std::string ExportJson;  // the JSON Lines file; "" for none
  std::string ExportAttachmentFolder;
  // A batch run over a folder or an mbox file: /threads= as written ("": one
  // thread per core), and /mbox (the file is an mbox file whatever its name).
  std::string Threads;
  bool Mbox = false;
  std::string WorkRoot;   // ends with "/"
  bool LinksDisabled = false;
  std::string Language;
  // Pictures, styles and fonts from the web load without asking (General/ContenuDistant).
  bool RemoteContentAllowed = false;
  // The charset the window's person chose to read texts in instead of the
  // ones they name; "" for the labels (a window's choice, never saved).
  std::string TextCharset;

  // Decided once at start-up; "" when there is no place for settings.
  std::string SettingsFile;
  // True when the "Merci" value was empty or missing at start-up.
  bool ReminderDue = false;
  // The title in force: work folders are removed only while their path holds it.
  std::string ApplicationTitle = kApplicationTitle;
};

}  // namespace vellox
