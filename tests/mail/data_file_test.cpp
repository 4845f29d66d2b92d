#include "mail/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string ReadAll(ByteSource& source) {
  std::string all;
  char buffer[1000];
  while (const size_t n = source.Read(buffer, sizeof buffer)) all.append(buffer, n);
  return all;
}

// Writes `bytes` in pieces of `piece` bytes.
DataFile Written(const std::string& folder, const std::string& bytes, size_t piece) {
  DataFile data;
  ByteSink& sink = data.BeginWrite(folder);
  for (size_t at = 0; at < bytes.size(); at += piece) sink.Write(std::string_view(bytes).substr(at, piece));
  data.EndWrite();
  return data;
}

std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

// Below the limit the bytes stay in memory, no file made; above it, or
// written past it piece by piece, they go to one file. Either way every
// reader gets the same bytes, and the file goes with the object.
TEST(DataFile, HeldUpToTheLimitAndInAFileBeyondIt) {
  const struct {
    const char* name;
    size_t size;
    size_t piece;
    bool held;
  } cases[] = {
      {"empty", 0, 1, true},
      {"small", 10, 3, true},
      {"at the limit", DataFile::kHoldLimit, 4096, true},
      {"one past it, in pieces", DataFile::kHoldLimit + 1, 4096, false},
      {"one large write", DataFile::kHoldLimit * 3, DataFile::kHoldLimit * 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const std::string bytes = Bytes(c.size);
    std::string path;
    {
      const DataFile data = Written(folder.Path(), bytes, c.piece);
      EXPECT_TRUE(data.HasData());
      EXPECT_EQ(data.Size(), c.size);
      EXPECT_EQ(data.HeldBytes() != nullptr, c.held);
      EXPECT_EQ(FolderEntries(folder.Path()).empty(), c.held);
      if (c.held) {
        EXPECT_EQ(*data.HeldBytes(), bytes);
      }
      EXPECT_EQ(ReadAll(*data.OpenSource()), bytes);
      // A reader that needs a file gets one, in the folder it was given.
      path = data.Path();
      EXPECT_EQ(path.rfind(folder.Path(), 0), 0u);
      EXPECT_EQ(ReadFile(path), bytes);
    }
    EXPECT_FALSE(Exists(path));
  }
}

TEST(DataFile, NothingWrittenHasNoData) {
  const DataFile data;
  EXPECT_FALSE(data.HasData());
  EXPECT_EQ(data.Path(), "");
  EXPECT_EQ(data.HeldBytes(), nullptr);
}

// Held bytes are saved by writing the one file where they go: an existing
// file there is never replaced, and the saved file stays after the object.
TEST(DataFile, HeldBytesMoveToANewFileOnly) {
  TempDir folder;
  const std::string taken = folder / "taken.bin";
  {
    std::ofstream(taken) << "keep";
  }
  const std::string target = folder / "new.bin";
  {
    DataFile data = Written(folder.Path(), "payload", 100);
    const std::shared_ptr<const std::string> kept = data.HeldBytes();
    errno = 0;
    EXPECT_FALSE(data.MoveToNew(taken));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFile(taken), "keep");
    ASSERT_TRUE(data.MoveToNew(target));
    EXPECT_EQ(data.Path(), target);
    EXPECT_EQ(data.HeldBytes(), nullptr);
    EXPECT_EQ(*kept, "payload");  // what a holder kept stays valid
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // private, as the reader's files are
  }
  EXPECT_EQ(ReadFile(target), "payload");
  EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"new.bin", "taken.bin"}));
}

// A file made for a reader that needed one is renamed when saved, not
// written again; a moved object keeps its bytes.
TEST(DataFile, AFileMadeForAReaderIsRenamed) {
  TempDir folder;
  DataFile first = Written(folder.Path(), "bytes", 100);
  const std::string made = first.Path();
  DataFile data = std::move(first);
  EXPECT_EQ(data.Path(), made);
  ASSERT_TRUE(data.MoveToNew(folder / "saved"));
  EXPECT_FALSE(Exists(made));
  EXPECT_EQ(ReadFile(folder / "saved"), "bytes");
}

// Past the budget every part goes to a file, however small; the budget comes
// back when held bytes are let go, by the last one holding them.
TEST(DataFile, TheBudgetBoundsWhatAllHold) {
  TempDir folder;
  const std::string block = Bytes(DataFile::kHoldLimit);
  std::vector<DataFile> held;
  for (size_t i = 0; i < DataFile::kHoldBudget / DataFile::kHoldLimit; ++i) {
    held.push_back(Written(folder.Path(), block, block.size()));
    ASSERT_NE(held.back().HeldBytes(), nullptr) << i;
  }
  const DataFile over = Written(folder.Path(), "x", 1);
  EXPECT_EQ(over.HeldBytes(), nullptr);
  EXPECT_EQ(ReadFile(over.Path()), "x");

  std::shared_ptr<const std::string> kept = held.back().HeldBytes();
  held.pop_back();
  EXPECT_EQ(Written(folder.Path(), "y", 1).HeldBytes(), nullptr);  // still held by `kept`
  kept.reset();
  EXPECT_NE(Written(folder.Path(), "z", 1).HeldBytes(), nullptr);
}

}  // namespace
}  // namespace vellox
