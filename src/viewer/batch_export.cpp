#include "viewer/batch_export.h"

#include <dirent.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "present/extract_message.h"
#include "shared/folder_delete.h"
#include "shared/unique_fd.h"
#include "viewer/exit_status.h"
#include "viewer/open_message.h"

namespace vellox {
namespace {

// How many messages each thread may read ahead of the writing.
constexpr size_t kAheadPerThread = 4;
// Records wait to be appended together until there are this many, or this
// many bytes of them, or the first of them waited this long: a lock, a note
// and an append for each record would cost more than reading the message.
constexpr size_t kGroupRecords = 256;
constexpr size_t kGroupBytes = 1 << 20;
constexpr auto kGroupAge = std::chrono::milliseconds(200);

// Empties a message's work folder for the message that gets it next; its
// "img" folder stays. Making and removing a folder for each message would
// cost a run more than all the files it writes.
void EmptyWorkFolder(const std::string& folder) {
  UniqueDir entries(opendir(folder.c_str()));
  if (!entries) return;
  const int fd = dirfd(entries.get());
  while (const dirent* entry = readdir(entries.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlinkat(fd, entry->d_name, 0) == 0) continue;
    const std::string path = folder + entry->d_name;
    if (name == "img")
      EmptyWorkFolder(path + "/");
    else
      DeleteFolder(path);
  }
}

// Reads one message into its work folder and makes its record fields;
// whatever fails is kept as the message's error for the writer to log.
ReadyMessage Prepare(const MessageBatch& batch, size_t index, const std::string& folder) {
  ReadyMessage ready;
  ready.Origin = batch.Origin(index);
  try {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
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
// waits in slot i % window, and is read in work folder i % window, until it
// is its turn to be written. Whichever thread stores the message that is due
// takes the writer's part: it moves the attachments of every message that is
// ready, in order, empties their work folders for the messages to come, and
// appends their records in groups; then it goes back to reading.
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
        room_.wait(lock, [this] { return next_ >= count_ || next_ < staged_ + window_; });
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

  // Appends what is still waiting; once every thread is done.
  void Finish() { Append(); }

  const BatchTotals& Totals() const { return totals_; }

 private:
  std::string FolderOf(size_t index) const {
    return workFolder_ + std::to_string(index % window_) + "/";
  }

  void WriteWhatIsReady() {
    for (;;) {
      std::optional<ReadyMessage> ready;
      size_t index = 0;
      {
        const std::lock_guard lock(mutex_);
        std::optional<ReadyMessage>& slot = slots_[staged_ % window_];
        if (staged_ < count_ && slot) {
          ready = std::move(slot);
          slot.reset();
          index = staged_;
        } else if (!GroupIsDue()) {
          writing_ = false;
          return;
        }
      }
      if (!ready) {
        // Records do not wait long for the next message, however slow it
        // is to read. Still the writer: nobody else may append meanwhile.
        Append();
        continue;
      }
      if (waiting_.empty()) firstWaiting_ = std::chrono::steady_clock::now();
      waiting_.push_back(StageExport(state_, std::move(*ready), numbers_));
      waitingBytes_ += waiting_.back().Record.size();
      EmptyWorkFolder(FolderOf(index));
      if (waiting_.size() >= kGroupRecords || waitingBytes_ >= kGroupBytes) Append();
      {
        const std::lock_guard lock(mutex_);
        ++staged_;
      }
      room_.notify_all();
    }
  }

  bool GroupIsDue() const {
    return !waiting_.empty() && std::chrono::steady_clock::now() - firstWaiting_ >= kGroupAge;
  }

  void Append() {
    if (waiting_.empty()) return;
    AppendStaged(state_, waiting_);
    for (const StagedExport& staged : waiting_) {
      Count(staged.Result);
      watcher_.Written(++written_, count_, staged.Result);
    }
    waiting_.clear();
    waitingBytes_ = 0;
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
  size_t staged_ = 0;             // the messages whose attachments are moved
  bool writing_ = false;          // a thread has the writer's part
  std::vector<std::optional<ReadyMessage>> slots_;

  // The writer's own, handed from thread to thread under the mutex.
  FreeNumbers numbers_;
  std::vector<StagedExport> waiting_;  // staged, their records not appended yet
  size_t waitingBytes_ = 0;
  std::chrono::steady_clock::time_point firstWaiting_;
  size_t written_ = 0;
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
  run.Finish();
  return run.Totals();
}

}  // namespace vellox
