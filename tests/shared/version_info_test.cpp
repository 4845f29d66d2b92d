#include "shared/version_info.h"

#include <cstdint>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "shared/build_version.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A minimal ELF file: header, the section names, the version note, and three
// section headers (null, names, note) at the end.
struct ElfLayout {
  bool wide;
  bool bigEndian;
};

void Put(std::string& bytes, size_t offset, std::uint64_t value, int width, bool bigEndian) {
  if (bytes.size() < offset + static_cast<size_t>(width)) bytes.resize(offset + static_cast<size_t>(width), '\0');
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (bigEndian ? width - 1 - i : i);
    bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
  }
}

std::string MakeElf(ElfLayout layout, const std::string& note) {
  const bool w = layout.wide, be = layout.bigEndian;
  const size_t headerSize = w ? 64 : 52;
  const size_t entrySize = w ? 64 : 40;
  const std::string names = std::string("\0.shstrtab\0", 11) + ".vellox_version" + '\0';
  std::string bytes(headerSize, '\0');
  bytes[0] = 0x7F, bytes[1] = 'E', bytes[2] = 'L', bytes[3] = 'F';
  bytes[4] = w ? 2 : 1;
  bytes[5] = be ? 2 : 1;
  bytes[6] = 1;
  const size_t namesOffset = bytes.size();
  bytes += names;
  const size_t noteOffset = bytes.size();
  bytes += note;
  const size_t tableOffset = bytes.size();

  Put(bytes, w ? 0x28 : 0x20, tableOffset, w ? 8 : 4, be);
  Put(bytes, w ? 0x3A : 0x2E, entrySize, 2, be);
  Put(bytes, w ? 0x3C : 0x30, 3, 2, be);
  Put(bytes, w ? 0x3E : 0x32, 1, 2, be);
  auto section = [&](size_t index, std::uint64_t name, std::uint64_t offset, std::uint64_t size) {
    const size_t base = tableOffset + index * entrySize;
    Put(bytes, base + entrySize - 1, 0, 1, be);  // reserve the whole entry
    Put(bytes, base + 0, name, 4, be);
    Put(bytes, base + 4, index == 0 ? 0 : (index == 1 ? 3 : 1), 4, be);  // NULL, STRTAB, PROGBITS
    Put(bytes, base + (w ? 24 : 16), offset, w ? 8 : 4, be);
    Put(bytes, base + (w ? 32 : 20), size, w ? 8 : 4, be);
  };
  section(0, 0, 0, 0);
  section(1, 1, namesOffset, names.size());
  section(2, 11, noteOffset, note.size());
  return bytes;
}

const std::string kNote = std::string("FileVersion=9.8.7.6\0ProductName=Test\0Empty=\0", 44);

TEST(VersionInfo, ReadsTheNoteOfEveryElfClassAndByteOrder) {
  TempDir folder;
  for (ElfLayout layout : {ElfLayout{true, false}, ElfLayout{false, true}, ElfLayout{false, false},
                           ElfLayout{true, true}}) {
    const std::string path = folder / "prog";
    WriteFile(path, MakeElf(layout, kNote));
    SCOPED_TRACE(std::string(layout.wide ? "ELF64" : "ELF32") + (layout.bigEndian ? " BE" : " LE"));
    EXPECT_EQ(GetVersionInfoValue("FileVersion", path), "9.8.7.6");
    EXPECT_EQ(GetVersionInfoValue("productname", path), "Test");
    EXPECT_EQ(GetVersionInfoValue("Empty", path), "");
    EXPECT_EQ(GetVersionInfoValue("CompanyName", path), "");
  }
}

TEST(VersionInfo, TheRunningProgramCarriesTheBuildVersion) {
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
  for (size_t length : {size_t{0}, size_t{3}, size_t{20}, size_t{64}, program.size() / 2, program.size() - 1}) {
    WriteFile(folder / "cut", program.substr(0, length));
    EXPECT_EQ(GetVersionInfoValue("FileVersion", folder / "cut"), "") << length;
  }
}

TEST(VersionInfo, DamagedOrForeignFilesGiveNothing) {
  TempDir folder;
  const std::string good = MakeElf({true, false}, kNote);
  const size_t table = good.size() - 3 * 64;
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
  for (size_t length = 0; length < good.size(); ++length) {
    WriteFile(folder / "cut", good.substr(0, length));
    ASSERT_EQ(GetVersionInfoValue("FileVersion", folder / "cut"), "") << length;
  }
  EXPECT_EQ(GetVersionInfoValue("FileVersion", folder / "missing"), "");
  EXPECT_EQ(GetVersionInfoValue("FileVersion", folder.Path()), "");  // a folder
}

}  // namespace
}  // namespace vellox
