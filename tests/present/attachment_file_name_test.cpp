/*
 * Tests how attachment file names are made: AttachmentFileName turns a sender's name into a usable
 * single file name, FitFileName cuts a name to kMaxFileNameBytes, and CreateFreeFile creates a
 * file under the first untaken name in a folder. Each test has its own TempDir, so the names taken
 * in a CreateFreeFile test come only from that test's earlier calls.
 */
#include "present/attachment_file_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "mail/utf8_text.h"
#include "present/free_file.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;

struct NameCase {
  std::string fileName;
  std::string expected;
};

TEST(AttachmentFileNameTest, NamesAreMadeSafe) {
  // An empty name and ".." both fall back to the default built from the number 3 and the type
  // image/gif. Slashes, backslashes, a tab and the two-byte NEL become "_", while the no-break
  // space is kept. A lone byte 0xE9 is read as é and written out as UTF-8.
  const NameCase cases[] = {
      {"report.pdf", "report.pdf"},
      {"", "Fichier_joint_3.gif"},
      {"..", "Fichier_joint_3.gif"},
      {"a/b\\c", "a_b_c"},
      {"tab\there", "tab_here"},
      {"c1\xC2\x85next\xC2\xA0nbsp", "c1_next\xC2\xA0nbsp"},  // NEL replaced, NBSP kept
      {"caf\xE9.txt", "caf\xC3\xA9.txt"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(AttachmentFileName(c.fileName, 3, "image/gif"), c.expected) << c.fileName;
}

TEST(AttachmentFileNameTest, LongNamesAreCutKeepingExtensionAndUtf8) {
  std::string accented;
  for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";  // 400 bytes
  // The stem is 400 bytes of two-byte characters and the extension 5 bytes, so the cut must drop
  // whole characters from the stem and never leave a lone first byte before ".docx".
  const std::string cut = FitFileName(accented + ".docx");
  EXPECT_LE(cut.size(), kMaxFileNameBytes);
  EXPECT_TRUE(cut.ends_with(".docx"));
  EXPECT_TRUE(IsValidUtf8(cut));
  EXPECT_EQ(cut.size(), 250u + 5u);  // 125 whole characters, the 126th would not fit

  // A "long extension" is only text after a dot: the name is cut as a whole.
  const std::string dotted = "v1." + std::string(300, 'x');
  EXPECT_EQ(FitFileName(dotted), dotted.substr(0, kMaxFileNameBytes));
}

TEST(CreateFreeFileTest, TakenNamesGetNumbersThatStillFit) {
  TempDir dir;
  const std::string longName = std::string(260, 'n') + ".txt";
  // The order of calls matters: the second "a.txt" finds the first one taken and gets " (1)"
  // before its extension.
  EXPECT_EQ(CreateFreeFile(dir.Path(), "a.txt"), dir.Path() + "a.txt");
  EXPECT_EQ(CreateFreeFile(dir.Path(), "a.txt"), dir.Path() + "a (1).txt");
  EXPECT_EQ(CreateFreeFile(dir.Path(), ".profile"), dir.Path() + ".profile");
  // A name that starts with its only dot has no extension, so the number goes at the end.
  EXPECT_EQ(CreateFreeFile(dir.Path(), ".profile"), dir.Path() + ".profile (1)");
  const std::string first = CreateFreeFile(dir.Path(), longName);
  const std::string second = CreateFreeFile(dir.Path(), longName);
  // The name is 260 + 4 = 264 bytes, cut to 251 + 4 = 255. The second file needs 4 more bytes for
  // " (1)", so its stem shrinks to 247 and the name stays at 255.
  EXPECT_EQ(first, dir.Path() + std::string(251, 'n') + ".txt");
  EXPECT_EQ(second, dir.Path() + std::string(247, 'n') + " (1).txt");
}

TEST(CreateFreeFileTest, DanglingLinkIsSkippedNotFollowed) {
  TempDir dir;
  TempDir outside;
  const std::string target = outside.Path() + "created-through-link";
  ASSERT_EQ(::symlink(target.c_str(), (dir.Path() + "x.bin").c_str()), 0);
  EXPECT_EQ(CreateFreeFile(dir.Path(), "x.bin"), dir.Path() + "x (1).bin");
  EXPECT_TRUE(FolderEntries(outside.Path()).empty());
}

}  // namespace
}  // namespace vellox
