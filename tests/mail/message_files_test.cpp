// Telling message files from the rest in a folder tree.
#include "mail/stores/message_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(StartsWithHeaderFields, JudgesTheLinesUpToTheEmptyOne) {
  const std::pair<std::string, bool> cases[] = {
      {"From: a@x\r\nSubject: hi\r\n\r\nbody that is: anything\r\n", true},
      {"Received: from a\n\tby b\n  (c)\nTo: d\n\nx", true},
      {"X-Obsolete : spaced\n\n", true},
      {"Subject: alone, without a line break", true},
      {"Subject: x\nTo: a sample cut in the midd", true},  // the cut line is not judged
      {"From a@x Mon Jan  1 00:00:00 2024\nSubject: x\n", false},  // an mbox postmark
      {"Note: buy milk\nand eggs\n", false},
      {"hello world\n", false},
      {"\nSubject: after an empty line\n", false},
      {": no name\n", false},
      {"\x89PNG\r\n\x1a\n", false},
      {"", false},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(StartsWithHeaderFields(text), expected) << text;
  // An Outlook item is a compound file: it starts with its signature.
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10);
  EXPECT_TRUE(StartsLikeMessage(compound));
  EXPECT_FALSE(StartsLikeMessage(compound.substr(0, 7)));
  EXPECT_TRUE(StartsLikeMessage("Subject: x\n\n"));
  EXPECT_FALSE(StartsLikeMessage("hello world\n"));
}

TEST(ListMessageFiles, MessagesBelowTheFolderInByteOrderLinksLeftAlone) {
  TempDir dir;
  const std::string root = dir / "in";
  std::filesystem::create_directories(root + "/sub/deeper");
  std::filesystem::create_directories(root + "/folder.eml");
  std::filesystem::create_directories(dir / "outside");
  const std::string header = "From: a@x\nSubject: s\n\nbody\n";
  for (const char* name : {"a.eml", "B.EML", "sub/c.Eml", "sub/deeper/d.eml", "folder.eml/e.eml",
                           "1", "sub-2", "sub/deeper/.hidden", "notes.txt", "mail.eml.bak"})
    WriteFile(root + "/" + name, header);
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  for (const char* name : {"item.msg", "sub/Item2.MSG", "outlook-item", "sheet.xls"})
    WriteFile(root + "/" + name, compound);
  WriteFile(root + "/README", "Read me first.\n");
  WriteFile(root + "/empty", "");
  WriteFile(dir / "outside/x.eml", header);
  ASSERT_EQ(symlink("a.eml", (root + "/link.eml").c_str()), 0);
  ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
  ASSERT_EQ(symlink("../outside", (root + "/sub/away").c_str()), 0);
  ASSERT_EQ(mkfifo((root + "/pipe.eml").c_str(), 0600), 0);

  std::vector<std::string> expected;
  for (const char* name : {"1", "B.EML", "a.eml", "folder.eml/e.eml", "item.msg", "outlook-item",
                           "sub-2", "sub/Item2.MSG", "sub/c.Eml", "sub/deeper/.hidden",
                           "sub/deeper/d.eml"})
    expected.push_back(root + "/" + name);
  EXPECT_EQ(ListMessageFiles(root), expected);
  EXPECT_EQ(ListMessageFiles(root + "/"), expected);
}

// A file the walk cannot read to tell is listed: the run that reads it says
// it could not, where a skip would say nothing. Root reads every file: as
// root, the walk runs in a child that is nobody.
TEST(ListMessageFiles, AnUnreadableFileWithoutExtensionIsListed) {
  TempDir dir;
  WriteFile(dir / "secret", "Subject: x\n\n");
  WriteFile(dir / "plain", "not a message\n");
  chmod((dir / "secret").c_str(), 0);
  const std::vector<std::string> expected = {dir / "secret"};
  if (geteuid() != 0) {
    EXPECT_EQ(ListMessageFiles(dir.Path()), expected);
    return;
  }
  constexpr unsigned kNobody = 65534;
  for (const char* name : {"", "secret", "plain"})
    ASSERT_EQ(chown((dir / name).c_str(), kNobody, kNobody), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool same = setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
                      ListMessageFiles(dir.Path()) == expected;
    _exit(same ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace vellox
