#pragma once
// A batch run over many messages: read on several threads, written one at a
// time in the batch's order.

#include <cstddef>
#include <string>

#include "viewer/csv_export.h"
#include "viewer/message_batch.h"
#include "viewer/viewer_state.h"

namespace vellox {

// What a run over many tells as it goes. Called by one thread at a time,
// in the batch's order.
class BatchWatcher {
 public:
  virtual ~BatchWatcher() = default;
  // After the record and the log account of the `done`-th message.
  virtual void Written(size_t done, size_t total, const ExportResult& result) = 0;
};

struct BatchTotals {
  size_t Messages = 0;
  size_t Exported = 0;      // records written
  size_t WithProblems = 0;  // records written with attachments not moved or log lines lost
  size_t Refused = 0;       // messages without a record
  int Status = 0;           // the worst of the messages' exit statuses
};

// The number of threads a run uses when /threads= is not given: one per
// core this process may run on.
unsigned DefaultThreadCount();

// Exports every message of `batch` as ExportMessageToCsv does a message
// file (see StageExport). `threads` threads read the messages and make their
// record fields, in work folders made in `workFolder` (ending with "/") and
// emptied once the messages are staged. The writing itself (attachment
// moves, records under the CSV file's lock, log accounts) goes in the batch's
// order, whatever the number of threads, so that the records, and the
// attachment names decided as they are moved, come out the same every time.
// Consecutive records are appended together, each whole, in groups of a
// few hundred at most, none waiting more than a fraction of a second once
// its message is read. Reading runs at most a few messages per thread ahead
// of the writing, which bounds the memory a run holds whatever the number of
// messages.
BatchTotals ExportBatch(const ViewerState& state, const MessageBatch& batch, unsigned threads,
                        const std::string& workFolder, BatchWatcher& watcher);

}  // namespace vellox
