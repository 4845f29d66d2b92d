/*
 * Tests for IniFile, which reads and rewrites sections of key=value lines held in a file or in
 * in-memory text. Each test writes a file into a fresh temporary folder and opens it with IniFile.
 * It then checks reads, edits, the exact bytes that UpdateFile saves, and the writes IniFile must
 * refuse. The file on disk is only compared after UpdateFile has been called. A second IniFile on
 * the same path, like `again`, reads back what was saved.
 */
#include "shared/ini_file.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Section and key names match in any case, and values are trimmed of surrounding spaces and CR. A
// semicolon starts a comment only at the start of a line, so Path keeps its "; not a comment" tail
// and every "=" after the first one. When a key appears twice in a section the first one wins, so
// lang reads "Deutsch".
TEST(IniFile, ReadsSectionsAndKeysIgnoringCaseAndLineEnds) {
  TempDir folder;
  WriteFile(folder / "a.ini",
            "; settings\r\n"
            "[General]\r\n"
            "  Lang = Deutsch  \r\n"
            "DesactiverHyperliens=0\r\n"
            "Path=C:\\a b\\=c ; not a comment\r\n"
            "lang=second one is ignored\r\n"
            "[Other]\n"
            "Lang=other\n");
  IniFile ini(folder / "a.ini");
  EXPECT_EQ(ini.ReadString("general", "LANG"), "Deutsch");
  EXPECT_EQ(ini.ReadString("GENERAL", "path"), "C:\\a b\\=c ; not a comment");
  EXPECT_EQ(ini.ReadString("Other", "Lang"), "other");
  EXPECT_EQ(ini.ReadString("General", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Missing", "Lang", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("General", "DesactiverHyperliens", 1), 0);
  EXPECT_TRUE(ini.ValueExists("general", "desactiverhyperliens"));
  // Names come back spelled as in the file and in file order, and the duplicate lang line is
  // listed only once.
  EXPECT_EQ((std::vector<std::string>{"General", "Other"}), ini.ReadSectionNames());
  EXPECT_EQ((std::vector<std::string>{"Lang", "DesactiverHyperliens", "Path"}),
            ini.ReadSectionKeys("general"));
}

TEST(IniFile, ReadsATextFromMemoryThatCannotBeSaved) {
  // FromText parses a string that starts with a UTF-8 byte order mark and mixes CRLF and LF ends.
  // The mark must not become part of the first section name, or "update" would not be found.
  const IniFile ini = IniFile::FromText("\xEF\xBB\xBF[Update]\r\nNewVersion = 1.2\r\n[files]\ncount=3");
  EXPECT_EQ(ini.ReadString("update", "newversion"), "1.2");
  EXPECT_EQ(ini.ReadInteger("FILES", "Count", 0), 3);
  // Text made by FromText has no file name, so there is nowhere to save and UpdateFile returns
  // false.
  EXPECT_EQ(ini.FileName(), "");
  EXPECT_FALSE(ini.UpdateFile());
}

TEST(IniFile, ReadIntegerFallsBackOnAnythingButAnInteger) {
  TempDir folder;
  // Only plain decimal text parses, with an optional sign and surrounding spaces. Trailing
  // letters, an empty value, hex, a value beyond the range of long long and a doubled sign all
  // fall back to the default -1, as does a missing key.
  WriteFile(folder / "n.ini", "[S]\na= 42 \nb=-7\nc=+3\nd=12abc\ne=\nf=0x10\ng=99999999999999999999\nh=+-1\n");
  IniFile ini(folder / "n.ini");
  const struct {
    const char* key;
    long long expected;
  } cases[] = {{"a", 42}, {"b", -7}, {"c", 3}, {"d", -1}, {"e", -1},
               {"f", -1}, {"g", -1}, {"h", -1}, {"missing", -1}};
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("S", c.key, -1), c.expected) << c.key;
}

// An existing key is replaced in place and keeps its spelling "Lang". A new key goes after the
// section's last key, before the blank line. A new section is appended after a blank line. The
// BOM, the comments and the CRLF ends of the original file all survive the rewrite.
TEST(IniFile, RewriteKeepsCommentsLineEndsAndPlacesNewKeysInTheirSection) {
  TempDir folder;
  const std::string path = folder / "s.ini";
  WriteFile(path,
            "\xEF\xBB\xBF; top comment\r\n"
            "[General]\r\n"
            "; about the language\r\n"
            "Lang=FRA\r\n"
            "\r\n"
            "[Other]\r\n"
            "x=1\r\n");
  {
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("general", "lang", "ENU"));
    ASSERT_TRUE(ini.WriteInteger("General", "DesactiverHyperliens", 0));
    ASSERT_TRUE(ini.WriteString("New", "k", "v"));
    ASSERT_TRUE(ini.UpdateFile());
  }
  EXPECT_EQ(ReadFile(path),
            "\xEF\xBB\xBF; top comment\r\n"
            "[General]\r\n"
            "; about the language\r\n"
            "Lang=ENU\r\n"
            "DesactiverHyperliens=0\r\n"
            "\r\n"
            "[Other]\r\n"
            "x=1\r\n"
            "\r\n"
            "[New]\r\n"
            "k=v\r\n");
  IniFile again(path);
  EXPECT_EQ(again.ReadString("General", "Lang"), "ENU");
}

// A value with line breaks, a key that is empty, holds "=" or starts with ";", and a section name
// holding "]" or a newline would each read back as other sections or keys. WriteString returns
// false for each and Text() stays empty. An "=" inside a value is allowed because a line splits at
// its first "=".
TEST(IniFile, RefusesTextsThatWouldBreakTheFileApart) {
  TempDir folder;
  IniFile ini(folder / "r.ini");
  EXPECT_FALSE(ini.WriteString("S", "k", "a\r\n[Evil]\r\nx=1"));
  EXPECT_FALSE(ini.WriteString("S", "k=x", "v"));
  EXPECT_FALSE(ini.WriteString("S", "", "v"));
  EXPECT_FALSE(ini.WriteString("S", ";k", "v"));
  EXPECT_FALSE(ini.WriteString("S]x", "k", "v"));
  EXPECT_FALSE(ini.WriteString("S\n", "k", "v"));
  EXPECT_EQ(ini.Text(), "");
  EXPECT_TRUE(ini.WriteString("S", "k", "value = with = signs"));
  EXPECT_EQ(ini.ReadString("S", "k"), "value = with = signs");
}

// A missing file reads as empty text. Saving creates the missing folders and writes LF ends for a
// new file. Replacing the file keeps its mode. Afterwards the folder holds exactly one entry, so
// no temporary file is left behind.
TEST(IniFile, SaveCreatesFoldersReplacesAtomicallyAndLeavesNoTemporaryFile) {
  TempDir folder;
  const std::string path = folder / "config/Vellox/vellox.ini";
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("General", "Lang"), "");  // missing file reads as empty
  ASSERT_TRUE(ini.WriteString("General", "Lang", "FRA"));
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(path), "[General]\nLang=FRA\n");

  chmod(path.c_str(), 0640);
  ASSERT_TRUE(ini.WriteString("General", "Lang", "ENU"));
  ASSERT_TRUE(ini.UpdateFile());
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the rewrite keeps the file's permissions

  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "config/Vellox")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

// The save goes through the link: real.ini gets the new text, and link.ini is still a link rather
// than a regular file.
TEST(IniFile, SavingThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
  TempDir folder;
  WriteFile(folder / "real.ini", "[S]\nk=old\n");
  ASSERT_EQ(symlink((folder / "real.ini").c_str(), (folder / "link.ini").c_str()), 0);
  IniFile ini(folder / "link.ini");
  ASSERT_TRUE(ini.WriteString("S", "k", "new"));
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
  EXPECT_EQ(ReadFile(folder / "real.ini"), "[S]\nk=new\n");
}

// Creating plain/sub fails because plain is a regular file, and UpdateFile reports this by
// returning false.
TEST(IniFile, UpdateFileFailsWhenTheFolderCannotBeMade) {
  TempDir folder;
  WriteFile(folder / "plain", "x");
  IniFile ini(folder / "plain/sub/a.ini");  // a file stands where a folder should be
  ASSERT_TRUE(ini.WriteString("S", "k", "v"));
  EXPECT_FALSE(ini.UpdateFile());
}

// DeleteKey and EraseSection match names in any case. EraseSection removes every section spelled
// "A" or "a" together with its keys, leaving only [B].
TEST(IniFile, DeleteKeyAndEraseSection) {
  TempDir folder;
  WriteFile(folder / "d.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  IniFile ini(folder / "d.ini");
  ini.DeleteKey("a", "X");
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  EXPECT_EQ(ini.ReadString("A", "y"), "2");
  ini.EraseSection("A");  // both spellings of the section go
  EXPECT_EQ(ini.Text(), "[B]\nz=3\n");
}

}  // namespace
}  // namespace vellox
