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
#include <nlohmann/json.hpp>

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

// Every line of a JSON Lines file, parsed: a line that is no JSON object
// fails the test.
std::vector<nlohmann::json> JsonLines(const std::string& path) {
  std::vector<nlohmann::json> objects;
  const std::string text = ReadFile(path);
  EXPECT_TRUE(text.empty() || text.ends_with('\n'));
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    try {
      objects.push_back(nlohmann::json::parse(text.substr(at, end - at)));
      EXPECT_TRUE(objects.back().is_object());
    } catch (const nlohmann::json::exception& e) {
      ADD_FAILURE() << e.what() << ": " << text.substr(at, end - at);
    }
  }
  return objects;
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
  EXPECT_NE(log.find(" : 4 message(s), 3 exporté(s), 1 refusé(s), 2 fichier(s) sans message "
                     "laissé(s) de côté\r\n\r\n"),
            std::string::npos) << log;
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
  // Without it, the postmark says what the file is; a lone Thunderbird
  // folder (no extension) too.
  ASSERT_EQ(Run(dir / "box.txt", "plain").status, 0);
  EXPECT_EQ(ReadFile(dir / "plain/o.csv"), ReadFile(dir / "named/o.csv"));
  WriteFile(dir / "Inbox", mbox);
  ASSERT_EQ(Run(dir / "Inbox", "lone").status, 0);
  EXPECT_EQ(ReadFile(dir / "lone/o.csv"), ReadFile(dir / "named/o.csv"));
}

// The stores found on a Linux disk, in one run: a Maildir (flags in the
// names, tmp/ left out), a Thunderbird profile (mbox files without
// extension, .msf indexes, .sbd subfolders), an Evolution folder; records
// in the paths' byte order, then in each mbox file's order; the run ends
// with what it left out.
TEST_F(BatchManyTest, EveryStoreOfATreeInOneRun) {
  const std::string in = dir / "in";
  for (const char* folder : {"Maildir/cur", "Maildir/new", "Maildir/tmp", "tb/Inbox.sbd",
                             "evolution/local"})
    fs::create_directories(in + "/" + folder);
  const auto postmarked = [](const std::string& subject) {
    return "From - Mon Jan 01 00:00:00 2024\n" + Message(subject, subject) + "\n";
  };
  WriteFile(in + "/Maildir/cur/1700000100.M7P99.host:2,S", Message("maildir seen", "x"));
  WriteFile(in + "/Maildir/cur/1700000200.M8P99.host:2,RS", Message("maildir replied", "x"));
  WriteFile(in + "/Maildir/new/1700000300.M9P99.host", Message("maildir new", "x"));
  WriteFile(in + "/Maildir/tmp/1700000400.M1P99.host", Message("being delivered", "x"));
  WriteFile(in + "/tb/Inbox", postmarked("tb inbox 1") + postmarked("tb inbox 2"));
  WriteFile(in + "/tb/Inbox.msf", "// <!-- <mdb:mork:z v=\"1.4\"/> -->\n");
  WriteFile(in + "/tb/Inbox.sbd/Work", postmarked("tb work"));
  WriteFile(in + "/tb/Inbox.sbd/Work.msf", "");
  WriteFile(in + "/evolution/local/Drafts", postmarked("evolution draft"));
  WriteFile(in + "/evolution/local/Drafts.cmeta", std::string("\0\1", 2));

  const ProgramRun run = Run(in, "out", {"/exportJSON=" + dir / "out/o.jsonl"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Subjects(dir / "out/o.csv"),
            (std::vector<std::string>{"maildir seen", "maildir replied", "maildir new",
                                      "evolution draft", "tb inbox 1", "tb inbox 2", "tb work"}));
  EXPECT_NE(run.err.find("vellox: 4 files are not messages (left out)\n"), std::string::npos)
      << run.err;
  EXPECT_TRUE(run.err.ends_with("vellox: 7 exported, 0 refused\n")) << run.err;
  EXPECT_NE(ReadFile(dir / "out/l.txt").find(", 4 fichier(s) sans message laissé(s) de côté"),
            std::string::npos);
  // The JSON lines follow the records, each naming its place.
  std::vector<std::string> places;
  for (const nlohmann::json& object : JsonLines(dir / "out/o.jsonl"))
    places.push_back(object["path"].get<std::string>().substr(in.size() + 1) + "#" +
                     (object["mbox_message"].is_null()
                          ? "-"
                          : std::to_string(object["mbox_message"].get<int>())));
  EXPECT_EQ(places, (std::vector<std::string>{
                        "Maildir/cur/1700000100.M7P99.host:2,S#-",
                        "Maildir/cur/1700000200.M8P99.host:2,RS#-",
                        "Maildir/new/1700000300.M9P99.host#-", "evolution/local/Drafts#1",
                        "tb/Inbox#1", "tb/Inbox#2", "tb/Inbox.sbd/Work#1"}));
}

// A subfolder the user cannot enter, a file inside one that cannot be
// examined, a file that cannot be read, and one that holds no message: each
// refused in its place with the real reason, counted, status 1.
TEST_F(BatchManyTest, WhatCannotBeReadIsRefusedWithItsReason) {
  const std::string in = dir / "in";
  fs::create_directories(in + "/closed");
  fs::create_directories(in + "/blind");
  WriteFile(in + "/a.eml", Message("a", "1"));
  WriteFile(in + "/blind/b.eml", Message("b", "2"));
  WriteFile(in + "/closed/c.eml", Message("c", "3"));
  WriteFile(in + "/d.eml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  WriteFile(in + "/e.eml", Message("e", "5"));
  chmod((in + "/e.eml").c_str(), 0);
  testing::SpawnOptions options;
  options.Prefix = AsUserWhoCannotReadEverything();
  chmod((in + "/closed").c_str(), 0);
  chmod((in + "/blind").c_str(), 0444);
  const ProgramRun run = Run(in, "out", {}, options);
  chmod((in + "/closed").c_str(), 0700);
  chmod((in + "/blind").c_str(), 0700);

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Subjects(dir / "out/o.csv"), std::vector<std::string>{"a"});
  const std::string log = ReadFile(dir / "out/l.txt");
  for (const std::string& line :
       {"ERREUR lors du traitement du fichier \"" + in +
            "/blind/b.eml\" : cannot read the folder it is in: Permission denied",
        "ERREUR lors du traitement du dossier \"" + in +
            "/closed/\" : cannot read the folder: Permission denied",
        "ERREUR lors du traitement du fichier \"" + in + "/d.eml\" : not a message: binary content",
        "ERREUR lors du traitement du fichier \"" + in + "/e.eml\" : Cannot open file " + in +
            "/e.eml: Permission denied",
        std::string(" : 5 message(s), 1 exporté(s), 4 refusé(s)")})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_NE(run.err.find("vellox: " + in + "/closed/: cannot read the folder: Permission denied\n"),
            std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with("vellox: 1 exported, 4 refused: see the log\n")) << run.err;
}

// One object per message, read by a JSON parser: the addresses as lists,
// the date with its offset, the attachments with their saved names, sizes
// and hashes; with the CSV or instead of it, appended, and a line a killed
// run left unfinished cut off first.
TEST_F(BatchManyTest, JsonLinesHoldEachMessageAsAnObject) {
  const std::string in = dir / "in";
  fs::create_directories(in);
  WriteFile(in + "/1.eml",
            "From: \"Doe, Jane\" <jane@example.org>\r\nTo: a@x, \"B\" <b@x>\r\n"
            "Cc: c@x (Cee)\r\nReply-To: r@x\r\nSubject: =?utf-8?q?caf=C3=A9?=\r\n"
            "Date: Mon, 4 Mar 2002 05:56:00 +0100\r\nMessage-ID: <id1@example.org>\r\n"
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n"
            "--B\r\nContent-Type: text/html\r\n\r\n<p>Hello \"world\"</p>\r\n"
            "--B\r\nContent-Type: text/csv\r\nContent-Disposition: attachment; filename=a.csv\r\n"
            "\r\nabc\r\n--B\r\n");
  WriteFile(in + "/2.eml", Message("second", "two", {"a.csv"}));
  const std::string jsonl = dir / "out/o.jsonl";
  fs::create_directories(dir / "out");
  WriteFile(jsonl, "{\"path\":\"a whole line\"}\n{\"path\":\"cut by a kill");
  const ProgramRun run = Vellox({in, "/exportJSON=" + jsonl, "/exportPJ=" + dir / "out/pj"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(dir / "out/o.csv"));
  const std::vector<nlohmann::json> objects = JsonLines(jsonl);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]["path"], "a whole line");
  const nlohmann::json& first = objects[1];
  EXPECT_EQ(first["path"], in + "/1.eml");
  EXPECT_TRUE(first["mbox_message"].is_null());
  EXPECT_EQ(first["from"], nlohmann::json::parse(R"([{"name":"Doe, Jane","address":"jane@example.org"}])"));
  EXPECT_EQ(first["to"], nlohmann::json::parse(
                             R"([{"name":"","address":"a@x"},{"name":"B","address":"b@x"}])"));
  EXPECT_EQ(first["cc"], nlohmann::json::parse(R"([{"name":"Cee","address":"c@x"}])"));
  EXPECT_EQ(first["bcc"], nlohmann::json::array());
  EXPECT_EQ(first["reply_to"], nlohmann::json::parse(R"([{"name":"","address":"r@x"}])"));
  EXPECT_EQ(first["subject"], "caf\xc3\xa9");
  EXPECT_EQ(first["date"], "2002-03-04T05:56:00+01:00");
  EXPECT_EQ(first["message_id"], "<id1@example.org>");
  EXPECT_EQ(first["has_html"], true);
  EXPECT_NE(first["body"].get<std::string>().find("Hello \"world\""), std::string::npos);
  EXPECT_EQ(first["defects"].size(), 1u);  // the closing delimiter never came
  ASSERT_EQ(first["attachments"].size(), 1u);
  const nlohmann::json& file = first["attachments"][0];
  EXPECT_EQ(file["name"], "a.csv");
  EXPECT_EQ(file["saved_as"], "a.csv");
  EXPECT_EQ(file["size"], 3);
  // sha256("abc")
  EXPECT_EQ(file["sha256"], "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(file["content_type"], "text/csv");
  EXPECT_EQ(objects[2]["attachments"][0]["saved_as"], "a (1).csv");
  EXPECT_EQ(objects[2]["has_html"], false);
  EXPECT_EQ(objects[2]["body"], "two\r\n");

  // With the CSV: the same messages, the same order.
  ASSERT_EQ(Run(in, "both", {"/exportJSON=" + dir / "both/o.jsonl"}).status, 0);
  const std::vector<nlohmann::json> both = JsonLines(dir / "both/o.jsonl");
  const testing::CsvRecords records = testing::ReadCsv(ReadFile(dir / "both/o.csv"));
  ASSERT_EQ(both.size(), 2u);
  ASSERT_EQ(records.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(both[i]["body"], records[i][6]);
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
