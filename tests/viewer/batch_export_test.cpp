#include "viewer/batch_export.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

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

}  // namespace
}  // namespace vellox
