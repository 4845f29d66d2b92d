#include "viewer/batch_export.h"

#include <dirent.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "present/extract_message.h"
#include "shared/folder_delete.h"
#include "shared/unique_fd.h"
#include "viewer/exit_status.h"
#include "viewer/json_export.h"
#include "viewer/open_message.h"
#include "viewer/ordered_window.h"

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
ReadyMessage Prepare(const ViewerState& state, const MessageBatch& batch, size_t index,
                     const std::string& folder) {
  ReadyMessage ready;
  ready.Origin = batch.Origin(index);
  try {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::system_error(errno, std::generic_category(),
                              "cannot create the work folder \"" + folder + "\"");
    const std::unique_ptr<ByteSource> source = batch.Open(index);
    ExtractedMessage message = ExtractMessage(*source, folder, nullptr, {}, AttachmentFiles::SmallHeld);
    // As an open for a window or a single export prepares it.
    message.Html = HtmlForView(std::move(message.Html), message.Plain);
    if (!state.ExportCsv.empty()) ready.RecordFields = CsvRecordFields(message);
    if (!state.ExportJson.empty()) {
      ready.JsonHead = JsonHead(message, ready.Origin);
      ready.AttachmentTypes = std::move(message.AttachmentTypes);
      for (const ExtractedAttachment& attachment : message.Attachments)
        ready.Sha256.push_back(AttachmentSha256(attachment));
    }
    ready.Attachments = std::move(message.Attachments);
    ready.Defects = std::move(message.Defects);
    ready.Protection = std::move(message.Protection);
  } catch (const std::exception& e) {
    ready.Error = e.what();
  }
  return ready;
}

// The writer's part of a run, for one thread alone: it stages the messages
// in the batch's order (their attachments moved into the attachment folder,
// their records complete), appends the staged records in groups with their
// log accounts, and tells the watcher.
class GroupedWriter {
 public:
  using Clock = std::chrono::steady_clock;

  GroupedWriter(const ViewerState& state, size_t count, BatchWatcher& watcher)
      : state_(state), count_(count), watcher_(watcher) {
    totals_.Messages = count;
  }

  // Moves the message's attachments now that its turn has come: its record
  // joins the group, to be appended soon after.
  void Stage(ReadyMessage ready) {
    if (group_.empty()) groupStart_ = Clock::now();
    group_.push_back(StageExport(state_, std::move(ready), numbers_));
    groupBytes_ += group_.back().Record.size();
  }

  // When the group must be appended at the latest; none while it is empty.
  std::optional<Clock::time_point> Deadline() const {
    if (group_.empty()) return std::nullopt;
    return groupStart_ + kGroupAge;
  }

  // Appends the group once it is full or has waited long enough.
  void AppendWhenDue() {
    if (group_.size() >= kGroupRecords || groupBytes_ >= kGroupBytes ||
        (!group_.empty() && Clock::now() >= *Deadline()))
      Append();
  }

  void Append() {
    if (group_.empty()) return;
    AppendStaged(state_, group_);
    for (const StagedExport& staged : group_) {
      Count(staged.Result);
      watcher_.Written(++written_, count_, staged.Result);
    }
    group_.clear();
    groupBytes_ = 0;
  }

  const BatchTotals& Totals() const { return totals_; }

 private:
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
  const size_t count_;
  BatchWatcher& watcher_;
  FreeNumbers numbers_;
  std::vector<StagedExport> group_;  // staged, their records not appended yet
  size_t groupBytes_ = 0;
  Clock::time_point groupStart_;
  size_t written_ = 0;
  BatchTotals totals_;
};

using ReadyWindow = OrderedWindow<ReadyMessage>;

// The threads that read the messages: each claims the next message from the
// window, reads it and hands it in, until none is left. When they go, the
// window is closed first, so that none is left waiting for a writer that
// stopped early (an exception).
class ReadingThreads {
 public:
  template <typename Read>
  ReadingThreads(size_t count, ReadyWindow& window, const Read& read) : closer_{window} {
    for (size_t i = 0; i < count; ++i)
      threads_.emplace_back([&window, read] {
        while (const std::optional<size_t> index = window.Claim())
          window.Put(*index, read(*index));
      });
  }

 private:
  struct Closer {
    ReadyWindow& window;
    ~Closer() { window.Close(); }
  };
  std::vector<std::jthread> threads_;
  Closer closer_;  // after threads_: closes the window before they are joined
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
  const size_t readers = std::max<size_t>(1, std::min<size_t>(threads, count));
  // A message is read in the work folder of its slot, which it keeps until
  // the writer has staged it.
  ReadyWindow window(count, readers * kAheadPerThread);
  const auto folderOf = [&](size_t index) {
    return workFolder + std::to_string(index % window.Width()) + "/";
  };
  GroupedWriter writer(state, count, watcher);
  const ReadingThreads reading(readers, window,
                               [&](size_t index) {
                                 return Prepare(state, batch, index, folderOf(index));
                               });
  for (size_t index = 0; index < count; ++index) {
    std::optional<ReadyMessage> ready;
    // However long the message takes to read, the group waiting for it goes
    // out on time.
    while (!(ready = window.Take(writer.Deadline()))) writer.Append();
    writer.Stage(std::move(*ready));
    EmptyWorkFolder(folderOf(index));
    window.Release();
    writer.AppendWhenDue();
  }
  writer.Append();
  return writer.Totals();
}

}  // namespace vellox
