// Each fixture message under fixtures/messages is read and its structure
// dump compared with the .dump file beside it. After a deliberate change,
// regenerate with VELLOX_UPDATE_GOLDEN=1 and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "mail/message.h"
#include "mail/mime/message_reader.h"
#include "mail/structure_dump.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;

namespace fs = std::filesystem;

// A fixture message; the test list names it by its file name alone.
struct Fixture {
  fs::path Path;
  bool operator<(const Fixture& other) const { return Path < other.Path; }
};
void PrintTo(const Fixture& fixture, std::ostream* os) { *os << fixture.Path.filename().string(); }

std::vector<Fixture> FixtureMessages() {
  std::vector<Fixture> fixtures;
  for (const auto& entry : fs::directory_iterator(fs::path(VELLOX_FIXTURES) / "messages"))
    if (entry.path().extension() == ".eml") fixtures.push_back({entry.path()});
  std::sort(fixtures.begin(), fixtures.end());
  return fixtures;
}

class GoldenStructure : public ::testing::TestWithParam<Fixture> {};

TEST_P(GoldenStructure, MatchesExpectedDump) {
  const fs::path eml = GetParam().Path;
  fs::path expectedPath = eml;
  expectedPath.replace_extension(".dump");

  std::string actual;
  try {
    FileSource source(eml.string());
    actual = DumpMessageStructure(ReadMessage(source));
  } catch (const std::exception& e) {
    actual = std::string("error: ") + e.what() + "\n";
  }
  if (std::getenv("VELLOX_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(expectedPath, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(expectedPath)) << "no " << expectedPath;
  EXPECT_EQ(actual, ReadFile(expectedPath.string())) << eml.filename();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenStructure, ::testing::ValuesIn(FixtureMessages()),
                         [](const ::testing::TestParamInfo<Fixture>& p) {
                           std::string name = p.param.Path.stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace vellox
