#include "viewer/start_up.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "shared/registry_store.h"
#include "viewer/command_line.h"
#include "viewer/open_message.h"
#include "viewer/settings.h"

namespace vellox {

std::string ProgramPath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  return path;
}

ViewerState StartUp(const std::vector<std::string>& args, const std::string& programPath) {
  ViewerState state;
  state.ProgramPath = programPath;
  // Under the title the program starts with, before a language file may change it.
  state.ReminderDue = ReadRegistryString(kApplicationTitle, "Merci").empty();
  state.SettingsFile = SettingsFileName(programPath);
  LoadSettings(state);
  const CommandLine line = ParseCommandLine(args);
  state.FileName = line.FileName;
  state.ExportCsv = line.ExportCsv;
  state.ExportAttachmentFolder = line.ExportAttachmentFolder;
  state.ExportLog = line.ExportLog;
  state.Batch = line.Batch;
  state.Threads = line.Threads;
  state.Mbox = line.Mbox;
  return state;
}

int RunBatch(ViewerState& state) {
  MessageOpener opener(state);
  const ExportResult result = opener.BatchRun();
  opener.RemoveCurrentWorkFolder();
  for (const std::string& problem : result.Problems)
    std::fprintf(stderr, "vellox: %s\n", problem.c_str());
  switch (result.Outcome) {
    case ExportOutcome::RecordWritten:
      return result.Problems.empty() ? kExitRecordWritten : kExitRecordWithFailures;
    case ExportOutcome::MessageMissing:
    case ExportOutcome::OpenFailed: return kExitMessageNotOpened;
    case ExportOutcome::NoCsvPath:
    case ExportOutcome::CsvFailed: break;
  }
  return kExitCsvNotWritten;
}

}  // namespace vellox
