#include "viewer/command_line.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  CommandLine expected;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsFileAndOptions) {
  const CommandLine line = ParseCommandLine(GetParam().args);
  const CommandLine& want = GetParam().expected;
  EXPECT_EQ(line.FileName, want.FileName);
  EXPECT_EQ(line.ExportCsv, want.ExportCsv);
  EXPECT_EQ(line.ExportAttachmentFolder, want.ExportAttachmentFolder);
  EXPECT_EQ(line.ExportLog, want.ExportLog);
  EXPECT_EQ(line.Batch, want.Batch);
  EXPECT_EQ(line.Threads, want.Threads);
  EXPECT_EQ(line.Mbox, want.Mbox);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Empty", {}, {}},
        CommandLineCase{"FileOnly", {"msg.eml"}, {"msg.eml", "", "", "", false, "", false}},
        CommandLineCase{"AllThree",
                        {"m.eml", "/exportCSV=o.csv", "/exportPJ=pj", "/exportLOG=l.txt"},
                        {"m.eml", "o.csv", "pj", "l.txt", true, "", false}},
        CommandLineCase{"AnyCase", {"m.eml", "/EXPORTCSV=/x.csv", "/ExportPj=p", "/exportlog=L"},
                        {"m.eml", "/x.csv", "p", "L", true, "", false}},
        CommandLineCase{"TrimmedValue", {"m.eml", "/exportCSV=  a b.csv \t"},
                        {"m.eml", "a b.csv", "", "", true, "", false}},
        CommandLineCase{"ValueAfterFirstEquals", {"m.eml", "/exportCSV=a=b.csv"},
                        {"m.eml", "a=b.csv", "", "", true, "", false}},
        CommandLineCase{"WithoutEqualsTakesWholeText", {"m.eml", "/exportCSV"},
                        {"m.eml", "/exportCSV", "", "", true, "", false}},
        CommandLineCase{"EmptyValueStillBatch", {"m.eml", "/exportPJ="},
                        {"m.eml", "", "", "", true, "", false}},
        CommandLineCase{"LaterWins", {"m.eml", "/exportCSV=a", "/exportCSV=b"},
                        {"m.eml", "b", "", "", true, "", false}},
        CommandLineCase{"OptionFirstIsAlsoTheFile", {"/exportCSV=out.csv", "msg.eml"},
                        {"/exportCSV=out.csv", "out.csv", "", "", true, "", false}},
        CommandLineCase{"PrefixOnlyMatters", {"m.eml", "/exportCSVfile=x", "/exportPJx"},
                        {"m.eml", "x", "/exportPJx", "", true, "", false}},
        CommandLineCase{"ThreadsAndMboxModifyABatch",
                        {"box", "/MBOX", "/exportCSV=o.csv", "/threads= 3 "},
                        {"box", "o.csv", "", "", true, "3", true}},
        CommandLineCase{"ThreadsAloneMakeNoBatch", {"m.eml", "/threads=2"},
                        {"m.eml", "", "", "", false, "2", false}},
        CommandLineCase{"NotAnOption", {"m.eml", "/export=x", "-exportCSV=y"},
                        {"m.eml", "", "", "", false, "", false}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace vellox
