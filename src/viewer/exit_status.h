#pragma once
// Exit statuses of a batch run, and how a run over many messages sums up
// its messages' statuses.

#include "viewer/csv_export.h"

namespace vellox {

inline constexpr int kExitRecordWritten = 0;
inline constexpr int kExitMessageNotOpened = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCsvNotWritten = 3;
inline constexpr int kExitRecordWithFailures = 4;  // some attachments or the log failed

// The status of one message's export.
int ExitStatusOf(const ExportResult& result);

// The worse of two export statuses: a record with failures is worse than a
// record, a message not read worse than that, and no record for want of a
// CSV file worst of all.
int WorseStatus(int a, int b);

}  // namespace vellox
