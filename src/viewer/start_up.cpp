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
namespace {

constexpr unsigned kMaxThreads = 1024;

void TellProblems(const ExportResult& result) {
  for (const std::string& problem : result.Problems)
    std::fprintf(stderr, "vellox: %s\n", problem.c_str());
}

// /threads=: "" for one thread per core, else a whole number of threads.
std::optional<unsigned> ThreadCount(const std::string& text) {
  if (text.empty()) return DefaultThreadCount();
  unsigned count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<unsigned>(c - '0');
    if (count > kMaxThreads) return std::nullopt;
  }
  if (count == 0) return std::nullopt;
  return count;
}

// Problems go to standard error above the progress line, which only a
// terminal gets.
class StderrWatcher final : public BatchWatcher {
 public:
  StderrWatcher() : bar_(STDERR_FILENO, isatty(STDERR_FILENO) == 1) {}

  void Written(size_t done, size_t total, const ExportResult& result) override {
    if (!result.Problems.empty()) {
      bar_.Clear();
      TellProblems(result);
    }
    bar_.Update(done, total);
  }

  void Finish() { bar_.Clear(); }

 private:
  ProgressBar bar_;
};

// How the log names the whole of a run over many.
std::string RunSubject(const std::string& path, bool mbox) {
  return (mbox ? "fichier mbox \"" : "dossier \"") + path + "\"";
}

std::string TotalsEvent(const std::string& subject, const BatchTotals& totals) {
  std::string event = "Fin du traitement du " + subject + " : " +
                      std::to_string(totals.Messages) + " message(s), " +
                      std::to_string(totals.Exported) + " exporté(s)";
  if (totals.WithProblems > 0)
    event += " dont " + std::to_string(totals.WithProblems) + " avec des erreurs";
  return event + ", " + std::to_string(totals.Refused) + " refusé(s)";
}

// "4,820 exported, 6 refused: see the log".
std::string TotalsLine(const BatchTotals& totals, bool logged) {
  std::string line = GroupedCount(totals.Exported) + " exported";
  if (totals.WithProblems > 0)
    line += " (" + GroupedCount(totals.WithProblems) + " with problems)";
  line += ", " + GroupedCount(totals.Refused) + " refused";
  if (totals.WithProblems + totals.Refused > 0) line += logged ? ": see the log" : ": see above";
  return line;
}

// A folder, or an mbox file: each message gets its record and its log
// account, in order; the log ends with the totals, standard error too.
int RunOverMany(ViewerState& state, unsigned threads, bool mbox) {
  const std::string subject = RunSubject(state.FileName, mbox);
  if (state.ExportCsv.empty()) {
    BatchLog log;
    log.Add("Début du traitement du " + subject + " ...");
    log.Add("ERREUR le chemin du fichier d'export CSV n'est pas renseigné.");
    ExportResult result{ExportOutcome::NoCsvPath, {"no record written: no /exportCSV= value"}};
    if (const std::string error = log.AppendTo(state.ExportLog); !error.empty())
      result.Problems.push_back("the log was not written: " + error);
    TellProblems(result);
    return kExitCsvNotWritten;
  }

  MessageBatch batch;
  WorkFolder work;
  try {
    batch = mbox ? MessageBatch::FromMbox(state.FileName)
                 : MessageBatch::FromFolder(state.FileName);
    work = CreateWorkFolder(state.WorkRoot, std::chrono::system_clock::now());
  } catch (const std::exception& e) {
    const ExportResult result = LogOpenFailure(state, e.what());
    TellProblems(result);
    return ExitStatusOf(result);
  }
  state.WorkFolder = work.Path();

  StderrWatcher watcher;
  const BatchTotals totals = ExportBatch(state, batch, threads, work.Path(), watcher);
  watcher.Finish();
  RemoveWorkFolder(work.Path(), state.ApplicationTitle);
  state.WorkFolder.clear();

  int status = totals.Status;
  BatchLog log;
  log.Add(TotalsEvent(subject, totals));
  if (const std::string error = log.AppendTo(state.ExportLog); !error.empty()) {
    std::fprintf(stderr, "vellox: the log was not written: %s\n", error.c_str());
    status = WorseStatus(status, kExitRecordWithFailures);
  }
  std::fprintf(stderr, "vellox: %s\n", TotalsLine(totals, !state.ExportLog.empty()).c_str());
  return status;
}

}  // namespace

std::string ProgramPath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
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
  state.FileName = line.FileName;
  state.ExportCsv = line.ExportCsv;
  state.ExportAttachmentFolder = line.ExportAttachmentFolder;
  state.ExportLog = line.ExportLog;
  state.Batch = line.Batch;
  state.Threads = line.Threads;
  state.Mbox = line.Mbox;
  TraceStart("settings and command line read");
  return state;
}

int RunBatch(ViewerState& state) {
  const std::optional<unsigned> threads = ThreadCount(state.Threads);
  if (!threads) {
    std::fprintf(stderr, "vellox: /threads= takes a whole number from 1 to %u, not \"%s\"\n",
                 kMaxThreads, state.Threads.c_str());
    return kExitUsage;
  }
  if (IsDirectory(state.FileName)) return RunOverMany(state, *threads, false);
  if ((state.Mbox || IsMboxName(state.FileName)) && IsRegularFile(state.FileName))
    return RunOverMany(state, *threads, true);

  MessageOpener opener(state);
  const ExportResult result = opener.BatchRun();
  opener.RemoveCurrentWorkFolder();
  TellProblems(result);
  return ExitStatusOf(result);
}

}  // namespace vellox
