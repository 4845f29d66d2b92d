/*
 * Chooses and drives a batch run, returning its exit status. RunBatch checks /threads= first, then
 * sends a folder or an mbox file to RunOverMany and anything else to the single-message opener.
 * RunOverMany lists the messages and makes a work folder, hands both to ExportBatch with a watcher
 * that draws the progress line, removes the work folder, then appends the totals to the log and
 * prints them on stderr. Problems reach stderr as each message is written, so they come in the
 * batch's order.
 */
#include "viewer/batch_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#include "mail/stores/message_files.h"
#include "shared/file_status.h"
#include "shared/text_util.h"
#include "viewer/batch_export.h"
#include "viewer/batch_log.h"
#include "viewer/exit_status.h"
#include "viewer/message_batch.h"
#include "viewer/open_message.h"
#include "viewer/progress_bar.h"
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
    // Checked after each digit, so the count is refused before it can grow large: "20000" stops at
    // "2000", which is above 1024.
    if (count > kMaxThreads) return std::nullopt;
  }
  // "0" and "000" are refused; an empty text has already taken the default.
  if (count == 0) return std::nullopt;
  return count;
}

// Problems go to standard error above the progress line, which only a
// terminal gets.
class StderrWatcher final : public BatchWatcher {
 public:
  // The bar is drawn only when standard error is a terminal.
  StderrWatcher() : bar_(STDERR_FILENO, isatty(STDERR_FILENO) == 1) {}

  void Written(size_t done, size_t total, const ExportResult& result) override {
    if (!result.Problems.empty()) {
      // Clearing first keeps a problem line from being printed over the progress line.
      bar_.Clear();
      TellProblems(result);
    }
    bar_.Update(done, total);
  }

  void Listing(size_t files) { bar_.Listing(files); }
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

// "437 files are not messages": what a folder run left out.
std::string LeftOutLine(size_t leftOut) {
  return GroupedCount(leftOut) + (leftOut == 1 ? " file is not a message" : " files are not messages") +
         " (left out)";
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

// An mbox file given without /mbox and without an mbox name: told by its
// postmark, unless its name says it is a message file.
bool IsUnnamedMbox(const std::string& path) {
  // A name ending in .eml or .msg sends the file to the single run, even when its content looks
  // like mbox.
  if (EndsText(path, ".eml") || EndsText(path, ".msg")) return false;
  try {
    return FileContentOf(path) == FileContent::Mbox;
  } catch (const std::exception&) {
    return false;  // the single run says why it cannot be read
  }
}

// A folder, or an mbox file: each message gets its record and its log
// account, in order; the log ends with the totals, standard error too.
int RunOverMany(ViewerState& state, unsigned threads, bool mbox) {
  const std::string subject = RunSubject(state.FileName, mbox);
  // With neither a CSV nor a JSON path, no message is read: the log gets only the start and the
  // error for the whole run.
  if (state.ExportCsv.empty() && state.ExportJson.empty()) {
    BatchLog log;
    log.Add("Début du traitement du " + subject + " ...");
    log.Add("ERREUR le chemin du fichier d'export CSV n'est pas renseigné.");
    ExportResult result{ExportOutcome::NoCsvPath, {"no record written: no /exportCSV= value"}};
    if (const std::string error = log.AppendTo(state.ExportLog); !error.empty())
      result.Problems.push_back("the log was not written: " + error);
    TellProblems(result);
    return kExitCsvNotWritten;
  }

  StderrWatcher watcher;
  MessageBatch batch;
  WorkFolder work;
  try {
    // Listing a large folder can take time; the callback shows the count of files seen so far on
    // the progress line.
    batch = mbox ? MessageBatch::FromMbox(state.FileName)
                 : MessageBatch::FromFolder(state.FileName,
                                            [&watcher](size_t seen) { watcher.Listing(seen); });
    work = CreateWorkFolder(state.WorkRoot, std::chrono::system_clock::now());
  } catch (const std::exception& e) {
    // The bar is cleared before the open failure is told on stderr.
    watcher.Finish();
    const ExportResult result = LogOpenFailure(state, e.what());
    TellProblems(result);
    return ExitStatusOf(result);
  }
  // state.WorkFolder names the work folder only while the batch runs; it is cleared once the
  // folder is removed.
  state.WorkFolder = work.Path();

  const BatchTotals totals = ExportBatch(state, batch, threads, work.Path(), watcher);
  watcher.Finish();
  RemoveWorkFolder(work.Path(), state.ApplicationTitle);
  state.WorkFolder.clear();

  int status = totals.Status;
  BatchLog log;
  std::string totalsEvent = TotalsEvent(subject, totals);
  if (batch.LeftOut() > 0)
    totalsEvent += ", " + std::to_string(batch.LeftOut()) + " fichier(s) sans message laissé(s) de côté";
  log.Add(totalsEvent);
  // A log that cannot be written makes the run's status at least as bad as
  // kExitRecordWithFailures, as combined by WorseStatus.
  if (const std::string error = log.AppendTo(state.ExportLog); !error.empty()) {
    std::fprintf(stderr, "vellox: the log was not written: %s\n", error.c_str());
    status = WorseStatus(status, kExitRecordWithFailures);
  }
  if (batch.LeftOut() > 0) std::fprintf(stderr, "vellox: %s\n", LeftOutLine(batch.LeftOut()).c_str());
  // "see the log" is printed only when a log path was given, otherwise "see above".
  std::fprintf(stderr, "vellox: %s\n", TotalsLine(totals, !state.ExportLog.empty()).c_str());
  return status;
}

}  // namespace

int RunBatch(ViewerState& state) {
  const std::optional<unsigned> threads = ThreadCount(state.Threads);
  if (!threads) {
    std::fprintf(stderr, "vellox: /threads= takes a whole number from 1 to %u, not \"%s\"\n",
                 kMaxThreads, state.Threads.c_str());
    return kExitUsage;
  }
  // A folder is checked first. A regular file counts as mbox by /mbox, by its name, or by its
  // content. Any other path, a missing one included, goes to the single-message opener, which
  // reports why it cannot be opened.
  if (IsDirectory(state.FileName)) return RunOverMany(state, *threads, false);
  if (IsRegularFile(state.FileName) &&
      (state.Mbox || IsMboxName(state.FileName) || IsUnnamedMbox(state.FileName)))
    return RunOverMany(state, *threads, true);

  MessageOpener opener(state);
  const ExportResult result = opener.BatchRun();
  // The work folder is removed before the problems are told.
  opener.RemoveCurrentWorkFolder();
  TellProblems(result);
  return ExitStatusOf(result);
}

}  // namespace vellox
