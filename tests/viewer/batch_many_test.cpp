// Batch runs over a folder or an mbox file, through the built program: what
// they export, in which order, what they leave out, and what standard error
// shows on a terminal and elsewhere.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "support/batch_program.h"
#include "support/csv_reader.h"
#include "support/test_support.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::ReadFile;
using testing::WriteFile;

// A message with a plain body and attachments, each holding its own name
// and the subject so that two files of one name can be told apart.
std::string Message(const std::string& subject, const std::string& body,
                    const std::vector<std::string>& attachments = {}) {
  std::string text = "From: a@x\r\nTo: b@x\r\nSubject: " + subject +
                     "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n"
                     "--B\r\nContent-Type: text/plain\r\n\r\n" + body + "\r\n";
  for (const std::string& name : attachments)
    text += "--B\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; "
            "filename=\"" + name + "\"\r\n\r\n" + subject + "/" + name + "\r\n";
  return text + "--B--\r\n";
}

// Every file below the folder, by its path below it, with its content.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
  return files;
}

// The log without its time stamps and with `from` replaced by `to` (the
// runs being compared wrote to folders of their own).
std::string LogEvents(const std::string& path, const std::string& from = "",
                      const std::string& to = "") {
  static const std::regex stamp(R"((^|\n)\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\t)");
  std::string text = std::regex_replace(ReadFile(path), stamp, "$1T\t");
  if (!from.empty())
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Subjects(const std::string& csvPath) {
  std::vector<std::string> subjects;
  for (const auto& record : testing::ReadCsv(ReadFile(csvPath)))
    subjects.push_back(record.size() == 8 ? record[4] : "<" + std::to_string(record.size()) + ">");
  return subjects;
}

class BatchManyTest : public testing::BatchProgramTest {
 protected:
  // The export options of a run whose files all go to dir/<name>/.
  std::vector<std::string> Outputs(const std::string& name) {
    const std::string out = dir / name;
    return {"/exportCSV=" + out + "/o.csv", "/exportPJ=" + out + "/pj",
            "/exportLOG=" + out + "/l.txt"};
  }
  ProgramRun Run(const std::string& input, const std::string& outputs,
                 std::vector<std::string> more = {}, const testing::SpawnOptions& options = {}) {
    std::vector<std::string> args = {input};
    for (const std::string& option : Outputs(outputs)) args.push_back(option);
    args.insert(args.end(), more.begin(), more.end());
    return Vellox(args, options);
  }
};

// Records in the paths' byte order, attachment names decided in that order:
// one thread, four threads and one process per message give the same CSV,
// the same files and the same log accounts.
TEST_F(BatchManyTest, AFolderGivesWhatOneRunPerMessageGivesWhateverTheThreads) {
  const std::string in = dir / "in";
  fs::create_directories(in + "/a/b");
  // The first message is long to read, so that later ones are ready before it.
  const std::vector<std::pair<std::string, std::string>> messages = {
      {"0-long.eml", Message("long", std::string(300000, 'x'), {"report.pdf"})},
      {"B.eml", Message("upper", "b", {"report.pdf", "image.png"})},
      {"a-1.eml", Message("dash", "c")},
      {"a.eml", Message("plain", "d", {"report.pdf"})},
      {"a/b/deep.EML", Message("deep", "e", {"image.png", "report.pdf"})},
      {"a/z.eml", Message("z", "f", {"report.pdf"})},
  };
  for (const auto& [name, text] : messages) WriteFile(in + "/" + name, text);
  // 0-long.eml B.eml a-1.eml a.eml a/b/deep.EML a/z.eml: "-" sorts before "." and "/".
  const std::vector<std::string> order = {"long", "upper", "dash", "plain", "deep", "z"};

  for (const std::string threads : {"1", "4"}) {
    const ProgramRun run = Run(in, "t" + threads, {"/threads=" + threads});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "vellox: 6 exported, 0 refused\n");
  }
  for (const auto& [name, text] : messages) {
    const ProgramRun run = Run(in + "/" + name, "single");
    ASSERT_EQ(run.status, 0) << run.err;
  }

  EXPECT_EQ(Subjects(dir / "t1/o.csv"), order);
  EXPECT_EQ(ReadFile(dir / "t1/o.csv"), ReadFile(dir / "t4/o.csv"));
  EXPECT_EQ(ReadFile(dir / "t1/o.csv"), ReadFile(dir / "single/o.csv"));

  const auto files = Files(dir / "t1/pj");
  EXPECT_EQ(files.at("report (3).pdf"), "deep/report.pdf");  // the fourth one, in path order
  EXPECT_EQ(files.size(), 7u);
  EXPECT_EQ(Files(dir / "t4/pj"), files);
  EXPECT_EQ(Files(dir / "single/pj"), files);

  // The same accounts, and the totals after them.
  const std::string log = LogEvents(dir / "t1/l.txt", dir / "t1/", "OUT/");
  EXPECT_EQ(LogEvents(dir / "t4/l.txt", dir / "t4/", "OUT/"), log);
  const std::string totals = "T\tFin du traitement du dossier \"" + in +
                             "\" : 6 message(s), 6 exporté(s), 0 refusé(s)\r\n\r\n";
  ASSERT_TRUE(log.ends_with(totals)) << log;
  EXPECT_EQ(log.substr(0, log.size() - totals.size()),
            LogEvents(dir / "single/l.txt", dir / "single/", "OUT/"));
  // No work folder outlives its run.
  EXPECT_EQ(testing::FolderEntries(dir / ("tmp/Vellox-" + std::to_string(geteuid()))),
            std::set<std::string>{".lock"});
}

// Nested folders, a link loop, a link to a message elsewhere, files that are
// no message, and one that cannot be read: the run exports the messages,
// logs the one it could not read, and says so in its status.
TEST_F(BatchManyTest, AFolderLeavesOutWhatIsNoMessageAndGoesOnPastAnUnreadableOne) {
  const std::string in = dir / "in";
  fs::create_directories(in + "/sub/deeper");
  fs::create_directories(dir / "elsewhere");
  WriteFile(in + "/ok.eml", Message("ok", "1"));
  WriteFile(in + "/sub/deeper/ok2.eml", Message("ok2", "2"));
  WriteFile(in + "/12", Message("no extension", "3"));
  WriteFile(in + "/README", "Nothing to read here.\n");
  WriteFile(in + "/notes.txt", Message("a text file", "4"));
  WriteFile(in + "/secret.eml", Message("secret", "5"));
  chmod((in + "/secret.eml").c_str(), 0);
  WriteFile(dir / "elsewhere/x.eml", Message("elsewhere", "6"));
  ASSERT_EQ(symlink("..", (in + "/sub/up").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere/x.eml", (in + "/link.eml").c_str()), 0);

  testing::SpawnOptions options;
  options.Prefix = AsUserWhoCannotReadEverything();
  const ProgramRun run = Run(in, "out", {}, options);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Subjects(dir / "out/o.csv"), (std::vector<std::string>{"no extension", "ok", "ok2"}));
  const std::string log = ReadFile(dir / "out/l.txt");
  EXPECT_NE(log.find("\tERREUR lors du traitement du fichier \"" + in + "/secret.eml\" : "),
            std::string::npos) << log;
  EXPECT_NE(log.find(" : 4 message(s), 3 exporté(s), 1 refusé(s)\r\n\r\n"), std::string::npos);
  EXPECT_NE(run.err.find("vellox: " + in + "/secret.eml: Cannot open file " + in +
                         "/secret.eml: Permission denied\n"),
            std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with("vellox: 3 exported, 1 refused: see the log\n")) << run.err;
}

// Postmarks split the file, ">From " lines lose their quote, the log names
// each message by its number; any file is one with /mbox.
TEST_F(BatchManyTest, AnMboxFileGivesOneRecordPerMessage) {
  const std::string mbox =
      "From a@x Mon Jan  1 00:00:00 2024\n" + Message("first", "one") + "\n"
      "From b@x Mon Jan  1 00:00:01 2024\n" +
      Message("second", ">From the start\r\n>>From a quote\r\nFrom here on", {"a.txt"}) + "\n"
      "From c@x Mon Jan  1 00:00:02 2024\n" + Message("third", "three", {"a.txt"}) + "\n";
  WriteFile(dir / "box.mbox", mbox);
  WriteFile(dir / "box.txt", mbox);

  const ProgramRun run = Run(dir / "box.mbox", "named");
  EXPECT_EQ(run.status, 0) << run.err;
  const testing::CsvRecords records = testing::ReadCsv(ReadFile(dir / "named/o.csv"));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1][4], "second");
  EXPECT_EQ(records[1][6], "From the start\r\n>From a quote\r\nFrom here on\r\n");
  EXPECT_EQ(records[1][7], "a.txt");
  EXPECT_EQ(records[2][7], "a (1).txt");
  EXPECT_EQ(ReadFile(dir / "named/pj/a (1).txt"), "third/a.txt");
  const std::string log = ReadFile(dir / "named/l.txt");
  EXPECT_NE(log.find("\tDébut du traitement du message 2 du fichier \"" + dir / "box.mbox\" ..."),
            std::string::npos) << log;
  EXPECT_NE(log.find("\tFin du traitement du fichier mbox \"" + dir / "box.mbox\" : 3 message(s)"),
            std::string::npos) << log;

  ASSERT_EQ(Run(dir / "box.txt", "forced", {"/MBOX"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "forced/o.csv"), ReadFile(dir / "named/o.csv"));
  // Without it, a .txt file is what it always was: one record, empty.
  ASSERT_EQ(Run(dir / "box.txt", "plain").status, 0);
  EXPECT_EQ(testing::ReadCsv(ReadFile(dir / "plain/o.csv")).size(), 1u);
}

TEST_F(BatchManyTest, ThreadsMustBeAWholeNumber) {
  fs::create_directories(dir / "in");
  for (const char* bad : {"/threads=0", "/threads=two", "/threads=-1", "/threads=99999"}) {
    const ProgramRun run = Run(dir / "in", "out", {bad});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("/threads= takes a whole number"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir / "out/o.csv"));
}

// The progress line goes to a terminal only: a pipe or a file gets the
// counts alone.
TEST_F(BatchManyTest, TheProgressLineIsDrawnOnATerminalOnly) {
  const std::string in = dir / "in";
  fs::create_directories(in);
  for (const char* name : {"1.eml", "2.eml", "3.eml"})
    WriteFile(in + "/" + name, Message(name, "x"));

  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(side, 0);
  testing::SpawnOptions options;
  options.StderrFd = side;
  const pid_t pid = Start({in, "/exportCSV=" + (dir / "tty.csv")}, 1, options);
  close(side);
  const ProgramRun run = Finish(pid, 1);
  std::string shown;
  char buffer[4096];
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, got);
  close(terminal);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(shown.find("\r[#"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/3 messages"), std::string::npos) << shown;
  // Erased before the counts take its place (the terminal adds the CR).
  EXPECT_TRUE(shown.ends_with("\r\x1b[Kvellox: 3 exported, 0 refused\r\n")) << shown;

  EXPECT_EQ(Run(in, "file").err, "vellox: 3 exported, 0 refused\n");
}

}  // namespace
}  // namespace vellox
