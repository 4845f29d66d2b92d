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
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Empty", {}, {}},
        CommandLineCase{"FileOnly", {"msg.eml"}, {"msg.eml", "", "", "", false}},
        CommandLineCase{"AllThree",
                        {"m.eml", "/exportCSV=o.csv", "/exportPJ=pj", "/exportLOG=l.txt"},
                        {"m.eml", "o.csv", "pj", "l.txt", true}},
        CommandLineCase{"AnyCase", {"m.eml", "/EXPORTCSV=/x.csv", "/ExportPj=p", "/exportlog=L"},
                        {"m.eml", "/x.csv", "p", "L", true}},
        CommandLineCase{"TrimmedValue", {"m.eml", "/exportCSV=  a b.csv \t"},
                        {"m.eml", "a b.csv", "", "", true}},
        CommandLineCase{"ValueAfterFirstEquals", {"m.eml", "/exportCSV=a=b.csv"},
                        {"m.eml", "a=b.csv", "", "", true}},
        CommandLineCase{"WithoutEqualsTakesWholeText", {"m.eml", "/exportCSV"},
                        {"m.eml", "/exportCSV", "", "", true}},
        CommandLineCase{"EmptyValueStillBatch", {"m.eml", "/exportPJ="},
                        {"m.eml", "", "", "", true}},
        CommandLineCase{"LaterWins", {"m.eml", "/exportCSV=a", "/exportCSV=b"},
                        {"m.eml", "b", "", "", true}},
        CommandLineCase{"OptionFirstIsAlsoTheFile", {"/exportCSV=out.csv", "msg.eml"},
                        {"/exportCSV=out.csv", "out.csv", "", "", true}},
        CommandLineCase{"PrefixOnlyMatters", {"m.eml", "/exportCSVfile=x", "/exportPJx"},
                        {"m.eml", "x", "/exportPJx", "", true}},
        CommandLineCase{"NotAnOption", {"m.eml", "/export=x", "-exportCSV=y"},
                        {"m.eml", "", "", "", false}}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace vellox
