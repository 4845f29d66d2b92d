/*
 * Works out what the viewer needs before any window: its own program path, and a ViewerState
 * filled from the reminder flag, the settings file and the command line. StartUp reads settings
 * before the command line and marks its start and end as trace steps.
 */
#include "viewer/start_up.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#include "shared/file_status.h"
#include "shared/registry_store.h"
#include "viewer/batch_export.h"
#include "viewer/batch_log.h"
#include "viewer/command_line.h"
#include "viewer/message_batch.h"
#include "viewer/open_message.h"
#include "viewer/progress_bar.h"
#include "viewer/settings.h"
#include "viewer/start_trace.h"
#include "viewer/work_folder.h"

namespace vellox {

std::string ProgramPath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // A length equal to the buffer size may mean readlink cut the path short without saying so, so a
  // path of 4096 bytes or more gives "" rather than a wrong one.
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return path;
}

ViewerState StartUp(const std::vector<std::string>& args, const std::string& programPath) {
  TraceStart("started");
  ViewerState state;
  state.ProgramPath = programPath;
  // Under the title the program starts with, before a language file may change it.
  state.ReminderDue = ReadRegistryString(kApplicationTitle, "Merci").empty();
  state.SettingsFile = SettingsFileName(programPath);
  LoadSettings(state);
  const CommandLine line = ParseCommandLine(args);
  // Only these fields come from the command line; the settings and WorkRoot just loaded stay as
  // they are.
  state.FileName = line.FileName;
  state.ExportCsv = line.ExportCsv;
  state.ExportAttachmentFolder = line.ExportAttachmentFolder;
  state.ExportLog = line.ExportLog;
  state.Batch = line.Batch;
  state.Threads = line.Threads;
  state.Mbox = line.Mbox;
  state.ExportJson = line.ExportJson;
  TraceStart("settings and command line read");
  return state;
}

}  // namespace vellox

