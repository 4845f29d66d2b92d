#pragma once
// A compound file (the container of Outlook's .msg files) read from bytes in
// memory, through libolecf: its storages are folders, its streams files.
// Nothing here throws on bad input: a fault comes back as nullopt or as a
// failure text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellox {

namespace compound_detail {
struct FileHandles;
struct ItemDeleter {
  void operator()(void* item) const;
};
using ItemPtr = std::unique_ptr<void, ItemDeleter>;
}  // namespace compound_detail

struct CompoundEntry {
  std::string Name;  // UTF-8
  bool IsStorage = false;
  std::uint64_t Size = 0;  // a stream's size as its directory entry gives it
};

// A storage of an open compound file; valid while the file is.
class CompoundStorage {
 public:
  // The children in the directory's order; the ones that cannot be read
  // are left out.
  std::vector<CompoundEntry> Children() const;
  std::optional<CompoundStorage> Storage(std::string_view name) const;
  // The child storages whose names start with `prefix` (any case), with their names,
  // in one pass (a lookup by name walks the children each time).
  std::vector<std::pair<std::string, CompoundStorage>> StoragesStartingWith(std::string_view prefix) const;
  // A stream read whole, at most `cap` bytes (and never more than the file
  // holds, whatever its entry says); nullopt when it is missing or cannot
  // be read.
  std::optional<std::string> Stream(std::string_view name) const;
  std::optional<std::string> Stream(std::string_view name, std::uint64_t cap) const;

 private:
  friend class CompoundFile;
  CompoundStorage(compound_detail::ItemPtr item, std::uint64_t fileSize)
      : item_(std::move(item)), fileSize_(fileSize) {}
  std::optional<compound_detail::ItemPtr> Child(std::string_view name) const;
  // Calls `visit(item, entry)` for each child that can be read, in order.
  template <typename Visit>
  void ForEachChild(Visit&& visit) const;

  std::shared_ptr<void> item_;
  std::uint64_t fileSize_;
};

class CompoundFile;

struct CompoundOpenResult {
  std::unique_ptr<CompoundFile> File;  // null on failure
  std::string Failure;                 // why, in English
};

class CompoundFile {
 public:
  // `bytes` must outlive the file and every storage taken from it.
  static CompoundOpenResult Open(std::string_view bytes);
  ~CompoundFile();
  CompoundFile(const CompoundFile&) = delete;
  CompoundFile& operator=(const CompoundFile&) = delete;

  std::optional<CompoundStorage> Root() const;
  std::uint64_t Size() const { return size_; }

 private:
  CompoundFile(std::unique_ptr<compound_detail::FileHandles> handles, std::uint64_t size);
  std::unique_ptr<compound_detail::FileHandles> handles_;
  std::uint64_t size_;
};

}  // namespace vellox
