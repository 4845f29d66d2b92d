#pragma once
// A batch run over many messages: read on several threads, written by one
// in the batch's order.

#include <cstddef>
#include <string>

#include "viewer/csv_export.h"
#include "viewer/message_batch.h"
#include "viewer/viewer_state.h"

namespace vellox {

// What a run over many tells as it goes. Called on the thread that runs the
// batch, in the batch's order.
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
// record fields, in work folders made in `workFolder` (ending with "/"). The
// calling thread is the run's only writer: in the batch's order, whatever
// the number of threads, it moves each message's attachments into the
// attachment folder, empties its work folder for a message to come, and
// appends the records under the CSV file's lock with their log accounts, so
// that the records, and the attachment names decided as they are moved, come
// out the same every time. Consecutive records are appended together, each
// whole, in groups of a few hundred at most; the writer waits for the next
// message only until the group is due, so a record waits at most a fraction
// of a second once it and the messages before it are read, however long the
// next one takes to read, and a message's attachments are moved only that
// long before its record is written. Reading runs at most a few messages per
// thread ahead of the writing, which bounds the memory a run holds whatever
// the number of messages.
BatchTotals ExportBatch(const ViewerState& state, const MessageBatch& batch, unsigned threads,
                        const std::string& workFolder, BatchWatcher& watcher);

}  // namespace vellox
