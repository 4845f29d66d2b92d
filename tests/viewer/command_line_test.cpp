/*
 * Checks the parser that turns an argument list into a CommandLine. A table gives argument lists
 * with the fields each must yield, and a second list gives lines that must throw CommandLineError
 * with a message naming the bad argument. Going by the table, options match in any case, their
 * values are trimmed and taken after the first equals sign, and the later of two repeats wins. Any
 * export option sets Batch, while /threads alone does not.
 */
#include "viewer/command_line.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

// One row of the table: its test name, the arguments, and the CommandLine they must produce.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  // Rows give its fields in the order compared below: file, CSV, attachment folder, log, batch,
  // threads, mbox, JSON.
  CommandLine expected;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsFileAndOptions) {
  // Fields are compared one by one, so a failure names the field that differs.
  const CommandLine line = ParseCommandLine(GetParam().args);
  const CommandLine& want = GetParam().expected;
  EXPECT_EQ(line.FileName, want.FileName);
  EXPECT_EQ(line.ExportCsv, want.ExportCsv);
  EXPECT_EQ(line.ExportAttachmentFolder, want.ExportAttachmentFolder);
  EXPECT_EQ(line.ExportLog, want.ExportLog);
  EXPECT_EQ(line.Batch, want.Batch);
  EXPECT_EQ(line.Threads, want.Threads);
  EXPECT_EQ(line.Mbox, want.Mbox);
  EXPECT_EQ(line.ExportJson, want.ExportJson);
}

// A first argument is taken as the file even when it looks like an option. /exportCSV with no
// equals sign keeps its whole text as the value. An empty value still makes a batch, and /threads
// or /mbox only modify one.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Empty", {}, {}},
        CommandLineCase{"FileOnly", {"msg.eml"}, {"msg.eml", "", "", "", false, "", false, ""}},
        CommandLineCase{"AllThree",
                        {"m.eml", "/exportCSV=o.csv", "/exportPJ=pj", "/exportLOG=l.txt"},
                        {"m.eml", "o.csv", "pj", "l.txt", true, "", false, ""}},
        CommandLineCase{"AnyCase", {"m.eml", "/EXPORTCSV=/x.csv", "/ExportPj=p", "/exportlog=L"},
                        {"m.eml", "/x.csv", "p", "L", true, "", false, ""}},
        CommandLineCase{"TrimmedValue", {"m.eml", "/exportCSV=  a b.csv \t"},
                        {"m.eml", "a b.csv", "", "", true, "", false, ""}},
        CommandLineCase{"ValueAfterFirstEquals", {"m.eml", "/exportCSV=a=b.csv"},
                        {"m.eml", "a=b.csv", "", "", true, "", false, ""}},
        CommandLineCase{"WithoutEqualsTakesWholeText", {"m.eml", "/exportCSV"},
                        {"m.eml", "/exportCSV", "", "", true, "", false, ""}},
        CommandLineCase{"EmptyValueStillBatch", {"m.eml", "/exportPJ="},
                        {"m.eml", "", "", "", true, "", false, ""}},
        CommandLineCase{"LaterWins", {"m.eml", "/exportCSV=a", "/exportCSV=b"},
                        {"m.eml", "b", "", "", true, "", false, ""}},
        CommandLineCase{"OptionFirstIsAlsoTheFile", {"/exportCSV=out.csv"},
                        {"/exportCSV=out.csv", "out.csv", "", "", true, "", false, ""}},
        CommandLineCase{"AbsolutePathFirst", {"/srv/mail/m.eml", "/exportJSON=/o.jsonl"},
                        {"/srv/mail/m.eml", "", "", "", true, "", false, "/o.jsonl"}},
        CommandLineCase{"JsonAloneMakesABatch", {"m", "/EXPORTjson= o.jsonl "},
                        {"m", "", "", "", true, "", false, "o.jsonl"}},
        CommandLineCase{"ThreadsAndMboxModifyABatch",
                        {"box", "/MBOX", "/exportCSV=o.csv", "/threads= 3 "},
                        {"box", "o.csv", "", "", true, "3", true, ""}},
        CommandLineCase{"ThreadsAloneMakeNoBatch", {"m.eml", "/threads=2"},
                        {"m.eml", "", "", "", false, "2", false, ""}}),
    [](const auto& param) { return param.param.name; });

// Each error names the argument it is about; a misspelt option is not taken
// for a file, nor a second file for an option.
TEST(CommandLineErrors, NameTheArgument) {
  // Each case pairs an argument list with the prefix its error message must start with; the bad
  // argument may come first or later.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"m.eml", "/exportCVS=o.csv"}, "unknown option \"/exportCVS=o.csv\""},
      {{"m.eml", "/exportCSVfile=x"}, "unknown option \"/exportCSVfile=x\""},
      {{"m.eml", "--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"m.eml", "-exportCSV=y"}, "unknown option \"-exportCSV=y\""},
      {{"-v"}, "unknown option \"-v\""},
      {{"/export=x", "m.eml"}, "unknown option \"/export=x\""},
      {{"a.eml", "/exportCSV=o.csv", "b.eml"}, "a second message \"b.eml\""},
      {{"a.eml", "/srv/mail/b.eml"}, "a second message \"/srv/mail/b.eml\""},
  };
  // Reaching ADD_FAILURE means the line parsed without error; an exception of any other type
  // escapes the catch and fails the test.
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << "no error for " << c.args.back();
    } catch (const CommandLineError& e) {
      // Only the start is compared, so text after the quoted argument may change without breaking
      // the test.
      EXPECT_TRUE(std::string(e.what()).starts_with(c.error)) << e.what();
    }
  }
}

}  // namespace
}  // namespace vellox
