// Runs the built program the way scripts do: no display, own config and
// temporary folders, and looks only at exit statuses and written files.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "support/batch_program.h"
#include "support/csv_reader.h"
#include "support/test_support.h"
#include "shared/version_info.h"

namespace vellox {
namespace {

using testing::BatchProgramTest;
using testing::ProgramRun;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Help and version each need no message: both exit 0, and the help text must mention every export
// option, the exit-status table, folder and mbox runs and the exported fields.
TEST_F(BatchProgramTest, HelpAndVersionAlone) {
  const ProgramRun help = Vellox({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: vellox ")) << help.out;
  // Each word is checked on its own, so a failure names the missing piece rather than the whole
  // help text.
  for (const char* word : {"/exportCSV=", "/exportJSON=", "/exportPJ=", "/exportLOG=",
                           "\nOptions:\n", "\nExamples:\n", "\nExit status:\n", "\n  4  record",
                           "FOLDER", "/threads=N", "/mbox", "worst of its messages", "Maildir",
                           "From, To, Cc, Bcc, Subject, Date, Body, Attachments", "sha256"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // The aliases -h and /? must print byte for byte the same text as --help, not merely a similar
  // one.
  for (const char* alias : {"-h", "/?"}) EXPECT_EQ(Vellox({alias}).out, help.out) << alias;

  const ProgramRun version = Vellox({"--version"});
  EXPECT_EQ(version.status, 0);
  // The printed version is compared with the one stored in the executable, so the two cannot drift
  // apart.
  const std::string packageVersion = GetVersionInfoValue("ProductVersion", VELLOX_EXE);
  // Requiring exactly two dots, as in 1.4.2, keeps the comparison below from passing on a stored
  // version that is not three numbers.
  ASSERT_EQ(std::count(packageVersion.begin(), packageVersion.end(), '.'), 2) << packageVersion;
  EXPECT_EQ(version.out, "vellox " + packageVersion + "\n");
}

// A misspelt option or a second message stops the run before anything is
// written, batch or window alike: status 2, the argument named, the usage.
TEST_F(BatchProgramTest, UnknownOptionsAndASecondMessageAreUsageErrors) {
  // The message itself is valid, so the argument list is the only reason any case can fail.
  WriteFile(dir / "m.eml", "Subject: x\r\n\r\nx\r\n");
  const std::string csv = dir / "o.csv";
  // Each case holds the arguments and the text standard error must begin with after the program
  // prefix.
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{dir / "m.eml", "/exportCVS=" + csv}, "unknown option \"/exportCVS=" + csv + "\""},
      {{dir / "m.eml", "/exportCSV=" + csv, "--frobnicate"}, "unknown option \"--frobnicate\""},
      {{dir / "m.eml", "/exportCSV=" + csv, dir / "m.eml"}, "a second message"},
      {{dir / "m.eml", "-v"}, "unknown option \"-v\""},  // the window's road
      {{dir / "m.eml", dir / "m.eml"}, "a second message"},
  };
  // The cases cover a misspelt option (CVS for CSV), an unknown long option, a second message with
  // and without a batch option, and an unknown option on a line with no export, the line that
  // would otherwise open the window.
  for (const auto& c : cases) {
    const ProgramRun run = Vellox(c.args);
    EXPECT_EQ(run.status, 2) << c.named;
    // The named argument comes first, right after the prefix, so a script reading only the first
    // line still gets the reason.
    EXPECT_TRUE(run.err.starts_with("vellox: " + c.named)) << run.err;
    // The usage follows on a later line of the same standard error.
    EXPECT_NE(run.err.find("\nUsage: vellox "), std::string::npos) << run.err;
  }
  // Even the first case, whose misspelt option carries this CSV path, must leave no file here:
  // parsing fails before any export starts.
  EXPECT_FALSE(std::filesystem::exists(csv));
}

// A single run tells a message by its content: any name, text without a
// header kept as the body (with a defect), and what holds no message at all
// refused, status 1, with its reason and no record.
TEST_F(BatchProgramTest, ASingleFileIsToldByItsContent) {
  // Fills 150000 bytes with a fixed spread of values computed from i by a multiply and shift, so
  // every run sees the same data.
  std::string random;
  for (unsigned i = 0; i < 150000; ++i) random += static_cast<char>((i * 2654435761u) >> 11);
  // The name 1 has no extension; only its header lines mark it as a message.
  WriteFile(dir / "1", "From: a@x\r\nSubject: an MH message\r\n\r\nbody\r\n");
  WriteFile(dir / "saved.mail", "Subject: named .mail\r\n\r\nbody\r\n");
  // No header line at all: the whole text must become the body.
  WriteFile(dir / "note.eml", "Remember the milk.\nAnd the bread.\n");
  // A PNG file header followed by zeros and the varied bytes, under a name ending in .eml.
  WriteFile(dir / "picture.eml", "\x89PNG\r\n\x1a\n" + std::string(64, '\0') + random);
  WriteFile(dir / "noise", random);
  // Only blank lines: the file has text but nothing readable in it.
  WriteFile(dir / "blank.eml", "\n\n");
  const std::string csv = dir / "o.csv";
  const std::string log = dir / "l.txt";
  // All three runs append to the same CSV and log, so their records accumulate in run order.
  for (const char* name : {"1", "saved.mail", "note.eml"}) {
    const ProgramRun run = Vellox({dir / name, "/exportCSV=" + csv, "/exportLOG=" + log});
    EXPECT_EQ(run.status, 0) << name << run.err;
  }
  // Column 4 is checked for the subjects and column 6 for the body.
  const testing::CsvRecords records = testing::ReadCsv(ReadFile(csv));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0][4], "an MH message");
  EXPECT_EQ(records[1][4], "named .mail");
  // The LF line ends of the file come back as CRLF in the body field.
  EXPECT_EQ(records[2][6], "Remember the milk.\r\nAnd the bread.\r\n");
  // The headerless note is logged as a defect while its run still exits 0.
  EXPECT_NE(ReadFile(log).find("anomalie dans le message"), std::string::npos) << ReadFile(log);

  // Each refused file exits 1, gives its reason on standard error, and logs its quoted path
  // followed by the same reason.
  for (const auto& [name, reason] : {std::pair{"picture.eml", "binary content"},
                                     std::pair{"noise", "binary content"},
                                     std::pair{"blank.eml", "nothing readable"}}) {
    const ProgramRun run = Vellox({dir / name, "/exportCSV=" + csv, "/exportLOG=" + log});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find(reason), std::string::npos) << name << ": " << run.err;
    EXPECT_NE(ReadFile(log).find(std::string(name) + "\" : not a message: " + reason),
              std::string::npos) << name;
  }
  // Still three records: the refused files appended nothing to the CSV.
  EXPECT_EQ(testing::ReadCsv(ReadFile(csv)).size(), 3u);
}

// With no export option the program asks for a window; with no display it exits 2 and points to
// /exportCSV=.
TEST_F(BatchProgramTest, InteractiveRunWithoutDisplaySaysHowToExport) {
  WriteFile(dir / "m.eml", "Subject: x\r\n\r\nx\r\n");
  const ProgramRun run = Vellox({dir / "m.eml"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no display"), std::string::npos);
  EXPECT_NE(run.err.find("/exportCSV="), std::string::npos);
  // Exactly one newline, so the hint is a single line and carries no usage text.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

// Reads the executable's dynamic string table, which holds the names of the shared libraries it
// links, and requires that no name contain libQt.
TEST_F(BatchProgramTest, ProgramNeedsNoQtLibrary) {
  const auto names = ReadElfSection(VELLOX_EXE, ".dynstr");
  ASSERT_TRUE(names.has_value());
  EXPECT_NE(names->find("libc.so"), std::string::npos);  // the list was really read
  EXPECT_EQ(names->find("libQt"), std::string::npos);
}

// One row of the table: the message argument and what to create at it, the options, then the
// expected exit status, whether a record appears and a text the log must contain.
struct BatchCase {
  const char* name;
  const char* message;  // under the temp folder; "" for an empty argument
  const char* content;  // nullptr: create nothing; "/": a folder; "|": a FIFO
  std::vector<std::string> options;  // "@" stands for the temp folder
  // Expected exit status of the run.
  int status;
  // True when out/o.csv must end up non-empty.
  bool record;
  // A substring searched for in log/l.txt; every row's options send the log there.
  const char* logged;
};

// Lets gtest print a failing row by its name instead of dumping its bytes.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchCaseTest : public BatchProgramTest,
                      public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchCaseTest, ExitStatusRecordAndLog) {
  const BatchCase& c = GetParam();
  // An empty message name yields an empty argument, not the temp folder itself.
  std::string message = *c.message ? dir / c.message : std::string();
  // The content marker chooses what exists at the path: a folder, a FIFO, a file with that text,
  // or nothing.
  if (c.content != nullptr && std::string(c.content) == "/")
    mkdir(message.c_str(), 0700);
  else if (c.content != nullptr && std::string(c.content) == "|")
    mkfifo(message.c_str(), 0600);
  else if (c.content != nullptr)
    WriteFile(message, c.content);
  std::vector<std::string> args = {message};
  for (std::string option : c.options) {
    // Only the first @ of an option is replaced; no row's option has more than one.
    if (const size_t at = option.find('@'); at != std::string::npos)
      option.replace(at, 1, dir.Path());
    args.push_back(option);
  }
  const ProgramRun run = Vellox(args);
  EXPECT_EQ(run.status, c.status) << run.err;
  // A run that fails says why on the terminal too, not only in the log.
  if (c.status != 0) {
    // rfind from position 0 is a prefix test: standard error must begin with the program name.
    EXPECT_EQ(run.err.rfind("vellox: ", 0), 0u) << run.err;
  }
  // A row with record false expects this read to come back empty.
  const std::string csv = ReadFile(dir / "out/o.csv");
  EXPECT_EQ(!csv.empty(), c.record) << csv;
  const std::string log = ReadFile(dir / "log/l.txt");
  EXPECT_NE(log.find(c.logged), std::string::npos) << log;
}

// Sends CSV, attachments and log into the temp folder; the @ is replaced in each run.
const std::vector<std::string> kAll = {"/exportCSV=@/out/o.csv", "/exportPJ=@/pj",
                                       "/exportLOG=@/log/l.txt"};

// Row names become test names, so they must stay unique and valid identifiers. Status 3 goes with
// a blank or unusable CSV path and 1 with an argument that is no readable message. The name with
// spaces, quotes and accented letters is empty, so it is refused and only its way into the log is
// tested.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchCaseTest,
    ::testing::Values(
        BatchCase{"OtherExtensionIsReadByItsContent", "note.txt", "hello", kAll, 0, true,
                  "Fin du traitement des informations exportées"},
        BatchCase{"SpacesQuotesNonAscii", "d\xC3\xA9j\xC3\xA0 \"vu\" 'x'.txt", "", kAll, 1, false,
                  "\" : not a message: nothing readable"},
        BatchCase{"HtmlFile", "page.HTM", "<html><body><p>Salut</p></body></html>", kAll, 0,
                  true, "Fin du traitement"},
        BatchCase{"MissingFile", "none.eml", nullptr, kAll, 1, false, "n'existe pas."},
        // A folder is a run over its message files, of which it has none.
        BatchCase{"EmptyFolder", "folder.eml", "/", kAll, 0, false,
                  "\" : 0 message(s), 0 exporté(s), 0 refusé(s)\r\n"},
        BatchCase{"Fifo", "fifo.eml", "|", kAll, 1, false, "ne désigne pas un fichier ordinaire."},
        BatchCase{"EmptyPath", "", nullptr, kAll, 1, false, "n'existe pas."},
        BatchCase{"NoCsvPath", "note.txt", "x",
                  {"/exportPJ=@/pj", "/exportCSV=  ", "/exportLOG=@/log/l.txt"}, 3, false,
                  "ERREUR le chemin du fichier d'export CSV n'est pas renseigné."},
        BatchCase{"CsvFolderIsAFile", "note.txt", "x",
                  {"/exportCSV=@/note.txt/o.csv", "/exportLOG=@/log/l.txt"}, 3, false,
                  "ERREUR lors du traitement du fichier"},
        BatchCase{"OptionsInAnyCaseWithBlanks", "note.txt", "x",
                  {"/EXPORTcsv=  @/out/o.csv\t", "/ExportLog=@/log/l.txt "}, 0, true,
                  "Fin du traitement"},
        // A broken BinHex block costs its decoding only: the record is
        // written, the block kept as an attachment, and the log says why.
        BatchCase{"MalformedBinHexIsADefect", "mac.eml",
                  "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=m\r\n\r\n"
                  "--m\r\nContent-Type: text/plain\r\n\r\nkept\r\n"
                  "--m\r\nContent-Type: application/mac-binhex40; name=a.hqx\r\n\r\nno colons\r\n"
                  "--m--\r\n",
                  kAll, 0, true, " - anomalie dans la partie 2 : données BinHex sans leurs deux-points"}),
    [](const auto& param) { return param.param.name; });

// A run whose log or attachment moves failed says so: status 4, and each
// reason on standard error.
TEST_F(BatchProgramTest, FailuresBesideTheRecordGiveStatusFourAndTheirReasons) {
  // Every write to /dev/full fails for lack of space, so the log cannot be written while the
  // record can.
  WriteFile(dir / "note.txt", "x");
  ProgramRun run = Vellox({dir / "note.txt", "/exportCSV=" + (dir / "o.csv"), "/exportLOG=/dev/full"});
  // Status 4: the record went out, but something beside it failed.
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("the log was not written: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("/dev/full"), std::string::npos) << run.err;

  // A deep attachment folder leaves no room for the attachment's long name
  // in a path, whoever runs the test.
  const std::string name = std::string(200, 'a') + ".bin";
  // One attachment whose file name alone is 204 bytes.
  WriteFile(dir / "m.eml",
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
            "--B\r\nContent-Type: application/octet-stream\r\n"
            "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\nA\r\n--B--\r\n");
  // Grows the folder by 101-byte steps until one more would pass 4050 bytes, leaving it at 3949 or
  // more; the 204-byte name then makes the full path pass the usual 4096-byte path limit, whatever
  // the temp folder's length.
  std::string pj = dir.Path();
  while (pj.size() + 101 < 4050) pj += std::string(100, 'p') + "/";
  run = Vellox({dir / "m.eml", "/exportCSV=" + (dir / "o.csv"), "/exportPJ=" + pj,
                "/exportLOG=" + (dir / "l.txt")});
  EXPECT_EQ(run.status, 4) << run.err;
  // The message names the attachment, its full target path and the system's reason.
  EXPECT_NE(run.err.find("cannot move the attachment \"" + name + "\" to \"" + pj + name +
                         "\": File name too long"),
            std::string::npos)
      << run.err;
  // The log carries the same reason after the attachment's name.
  EXPECT_NE(ReadFile(dir / "l.txt").find(name + "\" : File name too long\r\n"), std::string::npos);
  // The record still lists the attachment by name as its last field.
  EXPECT_NE(ReadFile(dir / "o.csv").find(";\"" + name + "\"\r\n"), std::string::npos);
}

// An HTML file is read as a message: tags are dropped and &amp; is decoded in the recorded body.
TEST_F(BatchProgramTest, HtmlBodyIsRecordedAsText) {
  WriteFile(dir / "page.html", "<html><body><p>Salut &amp; bye</p></body></html>");
  ASSERT_EQ(Vellox({dir / "page.html", "/exportCSV=" + (dir / "o.csv")}).status, 0);
  EXPECT_NE(ReadFile(dir / "o.csv").find("\"Salut & bye"), std::string::npos);
}

TEST_F(BatchProgramTest, UnreadableMessageIsNotOpened) {
  WriteFile(dir / "secret.eml", "Subject: x\r\n\r\nx\r\n");
  // Mode 0 removes every permission; the prefix starts the run under a user for whom that denial
  // holds.
  chmod((dir / "secret.eml").c_str(), 0);
  testing::SpawnOptions options;
  options.Prefix = AsUserWhoCannotReadEverything();
  const ProgramRun run = Vellox({dir / "secret.eml", "/exportCSV=" + (dir / "o.csv"),
                                 "/exportLOG=" + (dir / "l.txt")},
                                options);
  // The failed open gives status 1 and no CSV file, an error line in the log and the system's
  // reason on standard error.
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "o.csv"));
  EXPECT_NE(ReadFile(dir / "l.txt").find("\tERREUR lors du traitement du fichier"),
            std::string::npos);
  EXPECT_NE(run.err.find("secret.eml: Permission denied"), std::string::npos) << run.err;
}

// All eight processes start before any is waited for, so they write the same CSV and log at the
// same time.
TEST_F(BatchProgramTest, ParallelRunsSharingTheFilesLoseNothing) {
  WriteFile(dir / "note.txt", "x");
  constexpr int kRuns = 8;
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i)
    pids.push_back(Start({dir / "note.txt", "/exportCSV=" + (dir / "o.csv"),
                          "/exportLOG=" + (dir / "l.txt")},
                         i));
  for (int i = 0; i < kRuns; ++i) EXPECT_EQ(Finish(pids[i], i).status, 0);
  // Text without a header field: its text is the body.
  const std::string record = "\" <>\";\"\";\"\";\"\";\"\";\"30/12/1899\";\"x\r\n\";\"\"\r\n";
  std::string all;
  for (int i = 0; i < kRuns; ++i) all += record;
  EXPECT_EQ(ReadFile(dir / "o.csv"), all);
  // Each run's lines arrive together: start, end, then the empty line.
  const std::string run = "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\tDébut du traitement[^\\r]*\\r\\n"
                          "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\t - anomalie[^\\r]*\\r\\n"
                          "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\tFin du traitement[^\\r]*\\r\\n\\r\\n";
  // Each run's three timestamped lines, the middle one the defect of the headerless text, must
  // form one block, and the whole log must be exactly eight such blocks, so lines from two runs
  // never mix.
  EXPECT_TRUE(std::regex_match(ReadFile(dir / "l.txt"),
                               std::regex("(" + run + "){" + std::to_string(kRuns) + "}")));
}

// Attachment names from the message must not lead a copy out of the
// attachment folder. Needs the real extraction.
// A comma belongs to the name: the attachment list is never a joined text
// to split again, which once lost this file and copied "secret.txt" from
// the current folder in its place.
TEST_F(BatchProgramTest, CommaInAnAttachmentNameKeepsTheFileWhole) {
  // secret.txt sits in the run's working folder, where a name split at its comma would point.
  std::filesystem::create_directories(dir / "cwd");
  WriteFile(dir / "cwd/secret.txt", "SECRET");
  WriteFile(dir / "m.eml",
            "From: a@x\r\nSubject: comma\r\nMIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
            "--B\r\nContent-Type: text/plain\r\n\r\nbody\r\n"
            "--B\r\nContent-Type: text/plain; name=\"x,secret.txt\"\r\n"
            "Content-Disposition: attachment; filename=\"x,secret.txt\"\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\nQUJD\r\n--B--\r\n");
  // The run starts in dir/cwd, beside secret.txt.
  const ProgramRun run = Vellox({dir / "m.eml", "/exportCSV=" + (dir / "o.csv"),
                                 "/exportPJ=" + (dir / "pj"), "/exportLOG=" + (dir / "l.txt")},
                                dir / "cwd");
  ASSERT_EQ(run.status, 0) << run.err;
  std::set<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "pj"))
    copies.insert(entry.path().filename().string());
  // Exactly one copy, under the full name with its comma.
  EXPECT_EQ(copies, std::set<std::string>{"x,secret.txt"});
  // Its content is what the part carried, not the neighbouring file's text.
  EXPECT_EQ(ReadFile(dir / "pj/x,secret.txt"), "ABC");
  EXPECT_NE(ReadFile(dir / "o.csv").find(";\"x,secret.txt\"\r\n"), std::string::npos);
}

// Each part carries a name that could leave the folder or misuse it: a parent reference, an
// absolute path, a climbing relative path, a 304-byte name and control characters.
TEST_F(BatchProgramTest, HostileAttachmentNamesStayInTheFolder) {
  const std::string longName(300, 'n');
  const std::vector<std::string> names = {"..", "/etc/passwd", "a/../../b", longName + ".txt",
                                          "ctl\x01\x1f" "name.txt"};
  std::string mail =
      "From: a@x\r\nTo: b@x\r\nSubject: names\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
      "--B\r\nContent-Type: text/plain\r\n\r\nbody\r\n";
  for (const std::string& name : names)
    mail += "--B\r\nContent-Type: application/octet-stream\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\nQUJD\r\n";
  mail += "--B--\r\n";
  std::filesystem::create_directories(dir / "inbox/deep");
  // The message lies two folders deep, so a name climbing up from it would land inside the test
  // folder and be caught below.
  WriteFile(dir / "inbox/deep/m.eml", mail);

  const ProgramRun run = Vellox({dir / "inbox/deep/m.eml", "/exportCSV=" + (dir / "o.csv"),
                                 "/exportPJ=" + (dir / "pj"), "/exportLOG=" + (dir / "l.txt")});
  ASSERT_EQ(run.status, 0) << run.err;

  std::set<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "pj")) {
    // Each copy must be a plain file holding the part's content, with a name within the 255-byte
    // limit for a file name.
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    EXPECT_EQ(ReadFile(entry.path()), "ABC") << entry.path();
    EXPECT_LE(entry.path().filename().string().size(), 255u);
    copies.insert(entry.path().filename().string());
  }
  // One copy per part: no name was dropped or merged with another.
  EXPECT_EQ(copies.size(), names.size());
  // Nothing was written anywhere else in the test folder tree.
  std::set<std::string> others;
  // Walks the whole test folder, skipping the attachment folder and the tmp and config folders the
  // test sets up.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    const std::string path = entry.path().string();
    if (path.rfind(dir / "pj", 0) == 0 || path.rfind(dir / "tmp", 0) == 0 ||
        path.rfind(dir / "config", 0) == 0)
      continue;
    // Paths are kept relative to the test folder.
    others.insert(path.substr(dir.Path().size()));
  }
  // Besides the input and the outputs, only err0 and out0 may be present; any other entry means a
  // name escaped the attachment folder.
  EXPECT_EQ(others, (std::set<std::string>{"err0", "out0", "inbox", "inbox/deep",
                                           "inbox/deep/m.eml", "l.txt", "o.csv"}));
  const std::string csv = ReadFile(dir / "o.csv");
  // Each copy's final name appears in the CSV, so the record points at the files really written.
  for (const std::string& copy : copies)
    EXPECT_NE(csv.find(copy), std::string::npos) << copy;
}

}  // namespace
}  // namespace vellox
