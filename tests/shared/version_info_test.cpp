/*
 * Tests GetVersionInfoValue, which reads key=value strings from a note section of an ELF file.
 * MakeElf builds small files of each class and byte order that carry kNote. The running test
 * program is checked against the build constants. Damaged, truncated and non-ELF files must all
 * give an empty string.
 */
#include "shared/version_info.h"

#include <cstdint>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "shared/build_version.h"
#include "support/elf_fixture.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using testing::ElfLayout;
using testing::MakeElf;
using testing::Put;

// Entries are separated by NUL bytes, so the length is given explicitly, since the literal would
// otherwise end at the first NUL. 19+1, 16+1 and 6+1 bytes make 44. The last entry has an empty
// value.
const std::string kNote = std::string("FileVersion=9.8.7.6\0ProductName=Test\0Empty=\0", 44);

TEST(VersionInfo, ReadsTheNoteOfEveryElfClassAndByteOrder) {
  TempDir folder;
  // Covers all four combinations of ELF32 and ELF64 with little and big byte order.
  for (ElfLayout layout : {ElfLayout{true, false}, ElfLayout{false, true}, ElfLayout{false, false},
                           ElfLayout{true, true}}) {
    const std::string path = folder / "prog";
    WriteFile(path, MakeElf(layout, kNote));
    SCOPED_TRACE(std::string(layout.wide ? "ELF64" : "ELF32") + (layout.bigEndian ? " BE" : " LE"));
    EXPECT_EQ(GetVersionInfoValue("FileVersion", path), "9.8.7.6");
    // Keys match in any case. An empty value and a missing key both give an empty string.
    EXPECT_EQ(GetVersionInfoValue("productname", path), "Test");
    EXPECT_EQ(GetVersionInfoValue("Empty", path), "");
    EXPECT_EQ(GetVersionInfoValue("CompanyName", path), "");
  }
}

TEST(VersionInfo, TheRunningProgramCarriesTheBuildVersion) {
  // With no path or an empty path, the running program is read, giving the same values as
  // /proc/self/exe.
  EXPECT_EQ(GetVersionInfoValue("FileVersion"), kBuildFileVersion);
  EXPECT_EQ(GetVersionInfoValue("ProductVersion", ""), kBuildProductVersion);
  EXPECT_EQ(GetVersionInfoValue("ProductName", "/proc/self/exe"), "Vellox");
  EXPECT_EQ(GetVersionInfoValue("NoSuchKey"), "");
  EXPECT_EQ(GetVersionInfoValue(""), "");
}

TEST(VersionInfo, ATruncatedCopyOfTheProgramGivesNothing) {
  TempDir folder;
  const std::string program = ReadFile("/proc/self/exe");
  ASSERT_GT(program.size(), 4096u);
  WriteFile(folder / "whole", program);
  EXPECT_EQ(GetVersionInfoValue("FileVersion", folder / "whole"), kBuildFileVersion);
  // Copies cut anywhere from nothing up to one byte short of the whole program must all give an
  // empty string.
  for (size_t length : {size_t{0}, size_t{3}, size_t{20}, size_t{64}, program.size() / 2, program.size() - 1}) {
    WriteFile(folder / "cut", program.substr(0, length));
    EXPECT_EQ(GetVersionInfoValue("FileVersion", folder / "cut"), "") << length;
  }
}

TEST(VersionInfo, DamagedOrForeignFilesGiveNothing) {
  TempDir folder;
  const std::string good = MakeElf({true, false}, kNote);
  // table is where the last three 64-byte section entries start in the ELF64 file MakeElf builds.
  // The edits below treat the entry at table + 64 as the names section and the one at table + 128
  // as the note.
  const size_t table = good.size() - 3 * 64;
  // Offsets follow the ELF64 header: 0x28 is e_shoff, 0x3A e_shentsize, 0x3C e_shnum and 0x3E
  // e_shstrndx. Within a section entry, +0 is the name offset, +4 the type, +24 the file offset
  // and +32 the size. Each edit must make the reader give up rather than read outside the file or
  // let an addition wrap.
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"not ELF", [](std::string& b) { b[1] = 'X'; }},
      {"unknown class", [](std::string& b) { b[4] = 7; }},
      {"table beyond the end", [](std::string& b) { Put(b, 0x28, 0xFFFFFFFFFFFFFF00ull, 8, false); }},
      {"too many sections", [](std::string& b) { Put(b, 0x3C, 0xFFF0, 2, false); }},
      {"entries too small", [](std::string& b) { Put(b, 0x3A, 8, 2, false); }},
      {"names index out of range", [](std::string& b) { Put(b, 0x3E, 9, 2, false); }},
      {"name offset out of range", [=](std::string& b) { Put(b, table + 2 * 64, 0x7FFFFFFF, 4, false); }},
      {"note beyond the end", [=](std::string& b) { Put(b, table + 2 * 64 + 24, ~0ull - 8, 8, false); }},
      {"note size wraps", [=](std::string& b) { Put(b, table + 2 * 64 + 32, ~0ull, 8, false); }},
      {"names without a final NUL", [=](std::string& b) { Put(b, table + 64 + 32, 25, 8, false); }},
      {"note of no bytes", [=](std::string& b) { Put(b, table + 2 * 64 + 4, 8, 4, false); }},
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    WriteFile(folder / "bad", bytes);
    EXPECT_EQ(GetVersionInfoValue("FileVersion", folder / "bad"), "") << c.what;
  }
  // Every prefix of the good file, one byte longer each time, must give nothing. ASSERT ends the
  // loop at the first failure.
  for (size_t length = 0; length < good.size(); ++length) {
    WriteFile(folder / "cut", good.substr(0, length));
    ASSERT_EQ(GetVersionInfoValue("FileVersion", folder / "cut"), "") << length;
  }
  // A missing file also gives an empty string.
  EXPECT_EQ(GetVersionInfoValue("FileVersion", folder / "missing"), "");
  EXPECT_EQ(GetVersionInfoValue("FileVersion", folder.Path()), "");  // a folder
}

}  // namespace
}  // namespace vellox
