/*
 * Maps an export result to an exit status and ranks statuses for a run over many messages.
 * Severity ranks differently from the numeric codes: kExitRecordWithFailures (4) ranks below
 * kExitMessageNotOpened (1).
 */
#include "viewer/exit_status.h"

namespace vellox {
namespace {

int Severity(int status) {
  switch (status) {
    case kExitRecordWritten: return 0;
    case kExitRecordWithFailures: return 1;
    case kExitMessageNotOpened: return 2;
    // kExitCsvNotWritten, kExitUsage and any unknown status rank worst.
    default: return 3;
  }
}

}  // namespace

int ExitStatusOf(const ExportResult& result) {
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

int WorseStatus(int a, int b) { return Severity(b) > Severity(a) ? b : a; }

}  // namespace vellox
