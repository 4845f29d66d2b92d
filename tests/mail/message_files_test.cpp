// Telling message files from the rest in a folder tree.
#include "mail/stores/message_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Each case pairs the start of a file with whether StartsWithHeaderFields accepts it. A line needs
// a name before its colon, so ": no name" fails. Indented lines continue the field above them. An
// empty first line rejects the file. The mbox postmark is rejected here, so mbox files must be
// told apart by ContentOf below.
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
  // The text is streamed into the failure message, so a failing case shows its own input.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(StartsWithHeaderFields(text), expected) << text;
  // An Outlook item is a compound file: it starts with its signature.
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10);
  // StartsLikeMessage accepts both shapes: the compound signature and a block of header fields.
  EXPECT_TRUE(StartsLikeMessage(compound));
  // Seven bytes are one short of the eight-byte signature, so a cut signature is not taken for a
  // message.
  EXPECT_FALSE(StartsLikeMessage(compound.substr(0, 7)));
  EXPECT_TRUE(StartsLikeMessage("Subject: x\n\n"));
  EXPECT_FALSE(StartsLikeMessage("hello world\n"));
}

// ContentOf sorts the start of a file into one of five kinds; each kind appears in at least one
// case.
TEST(ContentOf, TellsMessagesMboxTextAndBinary) {
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  std::string random;
  // Multiplying by a large odd constant and keeping the bits from position 13 up gives 4096 bytes
  // spread over the whole byte range, with no line or header shape. For i = 0 the byte is 0.
  for (unsigned i = 0; i < 4096; ++i) random += static_cast<char>((i * 2654435761u) >> 13);
  const struct {
    std::string start;
    FileContent content;
  } cases[] = {
      {"From: a@x\nSubject: s\n\nbody\n", FileContent::Message},
      {compound + std::string(100, '\0'), FileContent::Message},
      {"From a@x Mon Jan  1 00:00:00 2024\nSubject: s\n\nx\n", FileContent::Mbox},
      {"From - Mon Jan 01 00:00:00 2024\r\n", FileContent::Mbox},
      // A sentence that starts with "From " is text: a postmark has a time.
      {"From the desk of the editor\nhello\n", FileContent::HeaderlessText},
      {"Dear all,\n\nthe minutes \xc3\xa9t\xc3\xa9 attached.\n\f\n", FileContent::HeaderlessText},
      {std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13), FileContent::Binary},
      {random, FileContent::Binary},
      {"", FileContent::Empty},
      {" \r\n\t\n", FileContent::Empty},
  };
  // Only the first 40 bytes are printed, since the random case is 4096 bytes long.
  for (const auto& c : cases) EXPECT_EQ(ContentOf(c.start), c.content) << c.start.substr(0, 40);
  // Only Binary is checked to have a reason; headerless text gets an empty one.
  EXPECT_EQ(NotMessageReason(FileContent::Binary), "not a message: binary content");
  EXPECT_TRUE(NotMessageReason(FileContent::HeaderlessText).empty());
}

// The paths below `root` of the entries of one kind, in listing order.
std::vector<std::string> Below(const std::string& root, const StoreListing& listing,
                               StoreEntry::Kind kind) {
  // root.size() + 1 also drops the separator after root. So root must be given without a trailing
  // slash, and the listing must hold paths joined with a single one.
  std::vector<std::string> paths;
  for (const StoreEntry& entry : listing.Entries)
    if (entry.Type == kind) paths.push_back(entry.Path.substr(root.size() + 1));
  return paths;
}

using Paths = std::vector<std::string>;

// Message files are picked by extension (in any case) or, without one, by content. Symbolic links
// and special files are skipped.
TEST(ListMessageStores, MessagesBelowTheFolderInByteOrderLinksLeftAlone) {
  TempDir dir;
  const std::string root = dir / "in";
  // folder.eml is a folder despite its extension; only the file inside it is listed.
  std::filesystem::create_directories(root + "/sub/deeper");
  std::filesystem::create_directories(root + "/folder.eml");
  std::filesystem::create_directories(dir / "outside");
  const std::string header = "From: a@x\nSubject: s\n\nbody\n";
  // All of these hold the same header. The listed set shows that hidden files and names without an
  // extension are examined, while .txt and .bak files are left out whatever they contain.
  for (const char* name : {"a.eml", "B.EML", "sub/c.Eml", "sub/deeper/d.eml", "folder.eml/e.eml",
                           "1", "sub-2", "sub/deeper/.hidden", "notes.txt", "mail.eml.bak"})
    WriteFile(root + "/" + name, header);
  const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // All four hold the compound signature. sheet.xls is left out by its extension, while
  // outlook-item is taken by its content.
  for (const char* name : {"item.msg", "sub/Item2.MSG", "outlook-item", "sheet.xls"})
    WriteFile(root + "/" + name, compound);
  // README has no extension and no header fields, so it is left out, and counted in LeftOut.
  WriteFile(root + "/README", "Read me first.\n");
  WriteFile(root + "/empty", "");
  // This file can only be reached through sub/away. Its absence shows that linked folders are not
  // entered.
  WriteFile(dir / "outside/x.eml", header);
  ASSERT_EQ(symlink("a.eml", (root + "/link.eml").c_str()), 0);
  // This link points back to the parent. Following it would walk the same tree again and again.
  ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
  ASSERT_EQ(symlink("../outside", (root + "/sub/away").c_str()), 0);
  // A FIFO named like a message is neither listed nor counted in LeftOut; opening it to read its
  // start could block.
  ASSERT_EQ(mkfifo((root + "/pipe.eml").c_str(), 0600), 0);

  // The order is by bytes: '1' (0x31) comes before 'B' (0x42), and 'B' before 'a' (0x61). "sub-2"
  // comes before "sub/..." because '-' is 0x2D and '/' is 0x2F.
  const Paths expected = {"1",       "B.EML",         "a.eml",     "folder.eml/e.eml",
                          "item.msg", "outlook-item", "sub-2",     "sub/Item2.MSG",
                          "sub/c.Eml", "sub/deeper/.hidden", "sub/deeper/d.eml"};
  const StoreListing listing = ListMessageStores(root);
  EXPECT_EQ(Below(root, listing, StoreEntry::Kind::MessageFile), expected);
  // Entries holds exactly the message files, so no Mbox or Unreadable entry appears for this tree.
  EXPECT_EQ(listing.Entries.size(), expected.size());
  // notes.txt, mail.eml.bak, sheet.xls, README, empty.
  EXPECT_EQ(listing.LeftOut, 5u);
  // A trailing slash on root gives the same listing after Below strips root.size() + 1 bytes, so
  // the extra slash is not kept in the paths.
  EXPECT_EQ(Below(root, ListMessageStores(root + "/"), StoreEntry::Kind::MessageFile), expected);
}

// Maildir (flags in the names, tmp/ left out, Maildir++ subfolders), a
// Thunderbird profile's folders (mbox files without extension beside their
// .msf index, subfolders in .sbd), Evolution's and plain mbox files: each
// in the one byte order of the paths.
TEST(ListMessageStores, MaildirThunderbirdAndMboxFiles) {
  TempDir dir;
  const std::string root = dir / "in";
  const std::string message = "From: a@x\nSubject: s\n\nbody\n";
  const std::string mbox = "From - Mon Jan 01 00:00:00 2024\n" + message;
  // tmp/ exists at the top level and inside the .Sent subfolder; neither tmp/ file may be listed.
  for (const char* folder : {"Maildir/cur", "Maildir/new", "Maildir/tmp", "Maildir/.Sent/cur",
                             "Maildir/.Sent/new", "Maildir/.Sent/tmp", "tb/Inbox.sbd",
                             "evolution/local", "other/new"})
    std::filesystem::create_directories(root + "/" + folder);
  WriteFile(root + "/Maildir/cur/1700000100.M7P99.host:2,S", message);
  // This file is still listed as a message, so files in cur/ are taken without examining their
  // content.
  WriteFile(root + "/Maildir/cur/1700000200.M1P2.host:2,RS", "not even text \x01\x02");
  WriteFile(root + "/Maildir/new/1700000300.M3P4.host", message);
  WriteFile(root + "/Maildir/tmp/1700000400.M5P6.host", message);
  WriteFile(root + "/Maildir/.Sent/cur/1700000500.M8P9.host:2,S", message);
  WriteFile(root + "/Maildir/dovecot-uidlist", "3 V1700000000 N4\n");
  // Two mbox messages in one file give one Mbox entry.
  WriteFile(root + "/tb/Inbox", mbox + "\n" + mbox);
  WriteFile(root + "/tb/Inbox.msf", "// <!-- <mdb:mork:z v=\"1.4\"/> -->\n");
  WriteFile(root + "/tb/Inbox.sbd/Work", mbox);
  WriteFile(root + "/tb/Inbox.sbd/Work.msf", "");
  // The ".2023" suffix does not make this file look like one with an extension. It is taken as
  // mbox because its .msf file sits beside it.
  WriteFile(root + "/tb/Inbox.sbd/Archives.2023", mbox);
  WriteFile(root + "/tb/Inbox.sbd/Archives.2023.msf", "");
  // An empty file is listed as mbox here because of its .msf companion; the empty file in the test
  // above was left out.
  WriteFile(root + "/tb/Trash", "");
  WriteFile(root + "/tb/Trash.msf", "");
  WriteFile(root + "/evolution/local/Inbox", mbox);
  WriteFile(root + "/evolution/local/Inbox.cmeta", "\x01\x02");
  WriteFile(root + "/old.mbox", mbox);
  WriteFile(root + "/old.MBX", mbox);
  // A folder named "new" outside a Maildir is a folder like any other.
  WriteFile(root + "/other/new/notes.data", message);

  const StoreListing listing = ListMessageStores(root);
  // ".Sent" comes first because '.' (0x2E) sorts before 'c' (0x63).
  EXPECT_EQ(Below(root, listing, StoreEntry::Kind::MessageFile),
            (Paths{"Maildir/.Sent/cur/1700000500.M8P9.host:2,S",
                   "Maildir/cur/1700000100.M7P99.host:2,S",
                   "Maildir/cur/1700000200.M1P2.host:2,RS", "Maildir/new/1700000300.M3P4.host"}));
  // "old.MBX" comes before "old.mbox" because 'M' (0x4D) sorts before 'm' (0x6D).
  EXPECT_EQ(Below(root, listing, StoreEntry::Kind::Mbox),
            (Paths{"evolution/local/Inbox", "old.MBX", "old.mbox", "tb/Inbox",
                   "tb/Inbox.sbd/Archives.2023", "tb/Inbox.sbd/Work", "tb/Trash"}));
  EXPECT_EQ(Below(root, listing, StoreEntry::Kind::Unreadable), Paths{});
  // tmp/'s file, dovecot-uidlist, four .msf, Inbox.cmeta, notes.data.
  EXPECT_EQ(listing.LeftOut, 8u);
}

// What cannot be read is listed with its reason, in its place: a folder
// that cannot be listed, one whose entries cannot be examined, a file
// without extension that cannot be read to tell. Root reads everything: as
// root, the walk runs in a child that is nobody.
TEST(ListMessageStores, WhatCannotBeReadIsListedWithItsReason) {
  TempDir dir;
  std::filesystem::create_directories(dir / "closed");
  std::filesystem::create_directories(dir / "blind");
  WriteFile(dir / "closed/a.eml", "Subject: x\n\n");
  WriteFile(dir / "blind/b.eml", "Subject: x\n\n");
  // secret has no extension, so it must be read to be judged. Its failed open is therefore
  // reported, while nothing inside closed/ is ever seen.
  WriteFile(dir / "secret", "Subject: x\n\n");
  // plain is readable and has no header fields; it is the single LeftOut the check expects.
  WriteFile(dir / "plain", "not a message\n");
  chmod((dir / "secret").c_str(), 0);
  chmod((dir / "closed").c_str(), 0);
  // With read but no execute permission, the names can be listed but each entry fails when
  // examined. That is why b.eml is reported with its folder's error.
  chmod((dir / "blind").c_str(), 0444);  // listed, not entered
  // check returns a bool instead of asserting, so the same check can run in the forked child and
  // report through its exit status.
  const auto check = [&dir]() {
    const StoreListing listing = ListMessageStores(dir.Path());
    std::vector<std::string> found;
    for (const StoreEntry& entry : listing.Entries)
      found.push_back(entry.Path.substr(dir.Path().size()) + " | " + entry.Error);
    const bool same =
        found == std::vector<std::string>{
                     "blind/b.eml | cannot read the folder it is in: Permission denied",
                     "closed/ | cannot read the folder: Permission denied",
                     "secret | Cannot open file " + dir / "secret" + ": Permission denied"} &&
        listing.LeftOut == 1;
    if (!same)
      for (const std::string& entry : found) std::fprintf(stderr, "found: %s\n", entry.c_str());
    return same;
  };
  // Root passes every permission check, so the modes above would deny nothing.
  if (geteuid() != 0) {
    EXPECT_TRUE(check());
  } else {
    constexpr unsigned kNobody = 65534;
    // The empty name chowns the temporary folder itself, so the unprivileged child can enter it.
    // The modes set above still deny the chosen entries to their new owner.
    for (const char* name : {"", "secret", "plain", "closed", "blind"})
      ASSERT_EQ(chown((dir / name).c_str(), kNobody, kNobody), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // setgid must come before setuid: once the user id is dropped, the process may no longer
    // change its group. _exit skips the test framework's exit handlers in the child.
    if (child == 0) _exit(setgid(kNobody) == 0 && setuid(kNobody) == 0 && check() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The check passes only if the child ended normally with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Execute and write permission are restored, so TempDir can remove both folders.
  chmod((dir / "closed").c_str(), 0700);
  chmod((dir / "blind").c_str(), 0700);
}

}  // namespace
}  // namespace vellox
