#include "viewer/batch_export.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "support/csv_reader.h"
#include "support/test_support.h"
#include "viewer/exit_status.h"
#include "viewer/locked_append.h"
#include "viewer/start_up.h"

namespace vellox {
namespace {

constexpr size_t kMessages = 60;

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string Message(const std::string& subject, const std::string& body) {
  return "From: a@x\r\nSubject: " + subject + "\r\n\r\n" + body + "\r\n";
}

// A message with one attachment, `name`.
std::string MessageWithAttachment(const std::string& subject, const std::string& name) {
  return "From: a@x\r\nSubject: " + subject +
         "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n"
         "--B\r\nContent-Type: text/plain\r\n\r\nbody\r\n"
         "--B\r\nContent-Type: application/octet-stream\r\n"
         "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n" + name +
         "\r\n--B--\r\n";
}

std::vector<std::string> Subjects(const testing::CsvRecords& records) {
  std::vector<std::string> subjects;
  for (const auto& record : records) subjects.push_back(record.size() > 4 ? record[4] : "");
  return subjects;
}

TEST(WorseStatus, RecordThenFailuresThenUnreadThenNoCsv) {
  const int order[] = {kExitRecordWritten, kExitRecordWithFailures, kExitMessageNotOpened,
                       kExitCsvNotWritten};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(WorseStatus(order[i], order[j]), order[std::max(i, j)]) << i << " " << j;
}

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    in = dir / "in";
    std::filesystem::create_directories(in);
    // The work root must look like one: private, and named after the program.
    workRoot = dir / "Vellox-work/";
    ASSERT_EQ(mkdir(workRoot.c_str(), 0700), 0);
    state.Batch = true;
    state.FileName = in;
    state.ExportCsv = dir / "o.csv";
    state.ExportAttachmentFolder = dir / "pj";
    state.ExportLog = dir / "l.txt";
    state.WorkRoot = workRoot;
  }

  TempDir dir;
  std::string in;
  std::string workRoot;
  ViewerState state;
};

// More messages than the threads may read ahead: they wait for the writing,
// which tells every message once, in order.
TEST_F(BatchRunTest, MessagesAreWrittenInOrderAndToldOnce) {
  std::vector<std::string> expected;
  for (size_t i = 0; i < kMessages; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%03zu.eml", i);
    // Every seventh one is slower to read than the rest.
    WriteFile(in + "/" + name, Message(name, std::string(i % 7 == 0 ? 200000 : 10, 'x')));
    expected.push_back(name);
  }
  struct Recorder final : BatchWatcher {
    void Written(size_t done, size_t total, const ExportResult& result) override {
      told.push_back(done);
      EXPECT_EQ(total, kMessages);
      EXPECT_EQ(result.Outcome, ExportOutcome::RecordWritten);
    }
    std::vector<size_t> told;
  } recorder;
  const std::string work = workRoot + "run/";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);

  const BatchTotals totals =
      ExportBatch(state, MessageBatch::FromFolder(in), 3, work, recorder);
  EXPECT_EQ(totals.Messages, kMessages);
  EXPECT_EQ(totals.Exported, kMessages);
  EXPECT_EQ(totals.Refused, 0u);
  EXPECT_EQ(totals.Status, kExitRecordWritten);
  std::vector<size_t> counts(kMessages);
  for (size_t i = 0; i < kMessages; ++i) counts[i] = i + 1;
  EXPECT_EQ(recorder.told, counts);
  EXPECT_EQ(Subjects(testing::ReadCsv(ReadFile(state.ExportCsv))), expected);
  // The messages' work folders are kept for the next ones, emptied.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(work))
    EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// A run killed while it writes a record: the records before it are whole,
// the next run closes the cut one before its own, and removes the folder
// the killed run worked in.
TEST_F(BatchRunTest, AKilledRunLeavesWholeRecordsAndTheNextCleansUp) {
  for (const char* name : {"1", "2", "3", "4", "5"}) {
    const size_t size = *name == '3' ? 200000 : 10;
    WriteFile(in + "/" + name + ".eml", Message(name, std::string(size, 'x')));
  }
  state.Threads = "4";

  static std::string csv;  // for the hook, which takes nothing
  csv = state.ExportCsv;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed once the file holds more than records 1 and 2, in the middle
    // of record 3, however the records are grouped.
    SetRecordPieceHookForTests([] {
      struct stat st {};
      if (stat(csv.c_str(), &st) == 0 && st.st_size > 100000) raise(SIGKILL);
    });
    _exit(RunBatch(state));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const testing::CsvRecords cut = testing::ReadCsv(ReadFile(state.ExportCsv));
  ASSERT_EQ(Subjects(cut), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_LT(cut[2].size(), 8u);
  // The killed run's folder is still there, and the note of where its record starts.
  size_t folders = 0, notes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(workRoot)) {
    folders += entry.is_directory();
    notes += entry.path().extension() == ".pending";
  }
  EXPECT_EQ(folders, 1u);
  EXPECT_EQ(notes, 1u);

  ASSERT_EQ(RunBatch(state), kExitRecordWritten);
  const testing::CsvRecords records = testing::ReadCsv(ReadFile(state.ExportCsv));
  EXPECT_EQ(Subjects(records),
            (std::vector<std::string>{"1", "2", "3", "1", "2", "3", "4", "5"}));
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i].size(), i == 2 ? 7u : 8u) << "record " << i;  // the cut one lost a field
  EXPECT_EQ(testing::FolderEntries(workRoot), std::set<std::string>{".lock"});
}

// Tells how many records are written, to a reading thread that waits for one.
class WrittenCount final : public BatchWatcher {
 public:
  void Written(size_t done, size_t, const ExportResult&) override {
    {
      const std::lock_guard lock(mutex_);
      done_ = done;
    }
    changed_.notify_all();
  }

  // False when fewer than `done` are written once `limit` has passed.
  bool WaitFor(size_t done, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return done_ >= done; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t done_ = 0;
};

// A source whose first read waits until `hold` returns.
class HeldSource final : public ByteSource {
 public:
  HeldSource(std::unique_ptr<ByteSource> source, std::function<void()> hold)
      : source_(std::move(source)), hold_(std::move(hold)) {}
  size_t Read(char* into, size_t room) override {
    if (hold_) std::exchange(hold_, nullptr)();
    return source_->Read(into, room);
  }

 private:
  std::unique_ptr<ByteSource> source_;
  std::function<void()> hold_;
};

// What the run's files held while the slow message was being read.
struct SeenMeanwhile {
  bool FirstRecordTold = false;
  std::string Csv;
  std::set<std::string> Attachments;
};

// The messages of a folder, the second of them slow to read, as a very large
// one is: its reading waits for the first record to be told, 30 s at most.
class SecondMessageSlow final : public MessageBatch {
 public:
  SecondMessageSlow(MessageBatch folder, const ViewerState& state, WrittenCount& written,
                    SeenMeanwhile& seen)
      : MessageBatch(std::move(folder)), state_(state), written_(written), seen_(seen) {}

  std::unique_ptr<ByteSource> Open(size_t index) const override {
    std::unique_ptr<ByteSource> source = MessageBatch::Open(index);
    if (index != 1) return source;
    return std::make_unique<HeldSource>(std::move(source), [this] {
      seen_.FirstRecordTold = written_.WaitFor(1, std::chrono::seconds(30));
      seen_.Csv = ReadFile(state_.ExportCsv);
      if (std::filesystem::exists(state_.ExportAttachmentFolder))
        seen_.Attachments = testing::FolderEntries(state_.ExportAttachmentFolder);
    });
  }

 private:
  const ViewerState& state_;
  WrittenCount& written_;
  SeenMeanwhile& seen_;
};

class BatchSlowMessageTest : public BatchRunTest,
                             public ::testing::WithParamInterface<unsigned> {};

// While a message is slow to read, with one reading thread or several, the
// record before it is in the CSV file, with its attachment; the attachments
// of the messages after it wait for their records' turn.
TEST_P(BatchSlowMessageTest, TheRecordBeforeItIsWrittenMeanwhile) {
  WriteFile(in + "/1.eml", MessageWithAttachment("1", "a.txt"));
  WriteFile(in + "/2.eml", MessageWithAttachment("2", "b.txt"));
  WriteFile(in + "/3.eml", MessageWithAttachment("3", "c.txt"));
  const std::string work = workRoot + "run/";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  WrittenCount written;
  SeenMeanwhile seen;
  const SecondMessageSlow batch(MessageBatch::FromFolder(in), state, written, seen);

  const BatchTotals totals = ExportBatch(state, batch, GetParam(), work, written);
  EXPECT_TRUE(seen.FirstRecordTold) << "no record while the second message was read";
  EXPECT_EQ(Subjects(testing::ReadCsv(seen.Csv)), std::vector<std::string>{"1"});
  EXPECT_EQ(seen.Attachments, std::set<std::string>{"a.txt"});
  EXPECT_EQ(totals.Exported, 3u);
  EXPECT_EQ(Subjects(testing::ReadCsv(ReadFile(state.ExportCsv))),
            (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(testing::FolderEntries(state.ExportAttachmentFolder),
            (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Threads, BatchSlowMessageTest, ::testing::Values(1u, 3u));

}  // namespace
}  // namespace vellox
