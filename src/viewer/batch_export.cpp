#include "viewer/batch_export.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "present/extract_message.h"
#include "shared/folder_delete.h"
#include "viewer/exit_status.h"
#include "viewer/open_message.h"

namespace vellox {
namespace {

// How many messages each thread may read ahead of the writing.
constexpr size_t kAheadPerThread = 4;

// Reads one message into its own work folder and makes its record fields;
// whatever fails is kept as the message's error for the writer to log.
ReadyMessage Prepare(const MessageBatch& batch, size_t index, const std::string& folder) {
  ReadyMessage ready;
  ready.Origin = batch.Origin(index);
  try {
    if (mkdir(folder.c_str(), 0700) != 0)
      throw std::system_error(errno, std::generic_category(),
                              "cannot create the work folder \"" + folder + "\"");
    const std::unique_ptr<ByteSource> source = batch.Open(index);
    ExtractedMessage message = ExtractMessage(*source, folder);
    // As an open for a window or a single export prepares it.
    message.Html = HtmlForView(std::move(message.Html), message.Plain);
    ready.RecordFields = CsvRecordFields(message);
    ready.Attachments = std::move(message.Attachments);
    ready.Defects = std::move(message.Defects);
  } catch (const std::exception& e) {
    ready.Error = e.what();
  }
  return ready;
}

// The threads share one queue of indexes and one window of slots: message i
// waits in slot i % window until it is its turn to be written. Whichever
// thread stores the message that is due takes the writer's part and writes
// every message that is ready in order, then goes back to reading.
class OrderedExport {
 public:
  OrderedExport(const ViewerState& state, const MessageBatch& batch, size_t window,
                const std::string& workFolder, BatchWatcher& watcher)
      : state_(state),
        batch_(batch),
        count_(batch.Count()),
        window_(window),
        workFolder_(workFolder),
        watcher_(watcher),
        slots_(window) {
    totals_.Messages = count_;
  }

  void Work() {
    for (;;) {
      size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return next_ >= count_ || next_ < written_ + window_; });
        if (next_ >= count_) return;
        index = next_++;
      }
      ReadyMessage ready = Prepare(batch_, index, FolderOf(index));
      {
        const std::lock_guard lock(mutex_);
        slots_[index % window_] = std::move(ready);
        if (writing_) continue;  // the writer will come to it
        writing_ = true;
      }
      WriteWhatIsReady();
    }
  }

  const BatchTotals& Totals() const { return totals_; }

 private:
  std::string FolderOf(size_t index) const { return workFolder_ + std::to_string(index) + "/"; }

  void WriteWhatIsReady() {
    for (;;) {
      ReadyMessage ready;
      size_t index = 0;
      {
        const std::lock_guard lock(mutex_);
        std::optional<ReadyMessage>& slot = slots_[written_ % window_];
        if (written_ >= count_ || !slot) {
          writing_ = false;
          return;
        }
        ready = std::move(*slot);
        slot.reset();
        index = written_;
      }
      const ExportResult result = ExportReadyMessage(state_, std::move(ready), numbers_);
      DeleteFolder(FolderOf(index));
      Count(result);
      watcher_.Written(index + 1, count_, result);
      {
        const std::lock_guard lock(mutex_);
        ++written_;
      }
      room_.notify_all();
    }
  }

  void Count(const ExportResult& result) {
    const int status = ExitStatusOf(result);
    if (result.Outcome == ExportOutcome::RecordWritten) {
      ++totals_.Exported;
      if (status != kExitRecordWritten) ++totals_.WithProblems;
    } else {
      ++totals_.Refused;
    }
    totals_.Status = WorseStatus(totals_.Status, status);
  }

  const ViewerState& state_;
  const MessageBatch& batch_;
  const size_t count_;
  const size_t window_;
  const std::string workFolder_;
  BatchWatcher& watcher_;

  std::mutex mutex_;
  std::condition_variable room_;  // the writing moved on: a slot is free
  size_t next_ = 0;               // the next message to read
  size_t written_ = 0;            // the messages written so far
  bool writing_ = false;          // a thread has the writer's part
  std::vector<std::optional<ReadyMessage>> slots_;

  // The writer's own, handed from thread to thread under the mutex.
  FreeNumbers numbers_;
  BatchTotals totals_;
};

}  // namespace

unsigned DefaultThreadCount() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0)
    return static_cast<unsigned>(CPU_COUNT(&cpus));
  return std::max(1u, std::thread::hardware_concurrency());
}

BatchTotals ExportBatch(const ViewerState& state, const MessageBatch& batch, unsigned threads,
                        const std::string& workFolder, BatchWatcher& watcher) {
  const size_t count = batch.Count();
  const size_t used = std::max<size_t>(1, std::min<size_t>(threads, count));
  OrderedExport run(state, batch, used * kAheadPerThread, workFolder, watcher);
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < used; ++i) helpers.emplace_back([&run] { run.Work(); });
  run.Work();
  for (std::thread& helper : helpers) helper.join();
  return run.Totals();
}

}  // namespace vellox
