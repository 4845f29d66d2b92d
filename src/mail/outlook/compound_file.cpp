/*
 * Opens a compound file held in memory through libolecf and walks its directory tree. Open first
 * refuses data shorter than the header, or a header whose counts exceed what the bytes can hold.
 * It then wires a libbfio memory handle into a libolecf file, and one FileHandles owns both. Root
 * and each CompoundStorage hold libolecf items in shared ownership and carry the file's byte size
 * down every level, so Stream can cap each read by it. Child lookups, listings and stream reads
 * all go back to libolecf on each call; nothing is cached.
 */
#include "mail/outlook/compound_file.h"

#include <libbfio.h>
#include <libolecf.h>

#include "mail/outlook/memory_io_handle.h"
#include "shared/text_util.h"

#include <algorithm>

namespace vellox {
namespace compound_detail {

namespace {

// libolecf reports a fault in an error object the caller frees.
struct ErrorText {
  // Filled by the libolecf call it is passed to. The destructor frees it, and copying is deleted
  // so only one object ever frees a given error.
  libolecf_error_t* error = nullptr;
  ErrorText() = default;
  ErrorText(const ErrorText&) = delete;
  ErrorText& operator=(const ErrorText&) = delete;
  ~ErrorText() { libolecf_error_free(&error); }

  // Formats the fault into a fixed 512-byte buffer, with a generic text when there is none or
  // formatting fails. It then strips trailing newlines, carriage returns and full stops so the
  // text can sit inside a longer sentence.
  std::string Text() const {
    if (error == nullptr) return "unknown fault";
    char buffer[512] = {};
    if (libolecf_error_sprint(error, buffer, sizeof buffer) < 0) return "unknown fault";
    std::string text(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
      text.pop_back();
    return text;
  }
};

// Recovers the libolecf item stored type-erased in a storage's shared pointer; ownership stays
// with the pointer.
libolecf_item_t* AsItem(const std::shared_ptr<void>& item) {
  return static_cast<libolecf_item_t*>(item.get());
}

}  // namespace

// Deleter behind ItemPtr; it frees the item and ignores any error. A CompoundStorage's shared item
// also ends here, because a shared_ptr built from an ItemPtr keeps its deleter.
void ItemDeleter::operator()(void* item) const {
  auto* handle = static_cast<libolecf_item_t*>(item);
  libolecf_item_free(&handle, nullptr);
}

// The file handle and the memory range it reads from; the file is closed
// before the range goes.
struct FileHandles {
  libbfio_handle_t* range = nullptr;
  libolecf_file_t* file = nullptr;
  // Set only after a successful open, so the destructor closes only a file that was opened.
  bool open = false;

  FileHandles() = default;
  FileHandles(const FileHandles&) = delete;
  FileHandles& operator=(const FileHandles&) = delete;
  // Tears down in the reverse order of Open: close, then free the file, then free the range,
  // because the file reads through the range until it is closed.
  ~FileHandles() {
    if (open) libolecf_file_close(file, nullptr);
    if (file != nullptr) libolecf_file_free(&file, nullptr);
    if (range != nullptr) libbfio_handle_free(&range, nullptr);
  }
};

}  // namespace compound_detail

using compound_detail::ErrorText;
using compound_detail::FileHandles;
using compound_detail::ItemPtr;

namespace {

constexpr size_t kHeaderSize = 512;

// Reads a little-endian unsigned value of `width` bytes at `at`. The bytes must exist, which Open
// ensures by requiring a full header before calling HeaderProblem.
std::uint32_t HeaderField(std::string_view bytes, size_t at, size_t width) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// libolecf sizes its tables by the header's counts before it reads a
// sector: a header that claims more sectors than the file holds would cost
// memory far beyond the file's size, and is refused here.
std::optional<std::string> HeaderProblem(std::string_view bytes) {
  const std::uint32_t sectorShift = HeaderField(bytes, 0x1E, 2);
  // Only shifts 9 and 12 pass, that is 512- or 4096-byte sectors.
  if (sectorShift != 9 && sectorShift != 12) return "its sector size is none the format allows";
  // Counts the sectors the body after the header can hold. For example, 8,704 bytes with 4096-byte
  // sectors gives (8704 - 512) >> 12 = 2, so any count above 2 is refused.
  const std::uint64_t sectors = (bytes.size() - kHeaderSize) >> sectorShift;
  const std::uint64_t fatSectors = HeaderField(bytes, 0x2C, 4);
  const std::uint64_t miniFatSectors = HeaderField(bytes, 0x40, 4);
  const std::uint64_t difatSectors = HeaderField(bytes, 0x48, 4);
  const std::uint64_t directorySectors = HeaderField(bytes, 0x28, 4);
  // Each count is checked on its own against the body, not their sum.
  if (fatSectors > sectors || miniFatSectors > sectors || difatSectors > sectors ||
      directorySectors > sectors)
    return "its header counts more sectors than the file holds";
  return std::nullopt;
}

}  // namespace

CompoundFile::CompoundFile(std::unique_ptr<FileHandles> handles, std::uint64_t size)
    : handles_(std::move(handles)), size_(size) {}

CompoundFile::~CompoundFile() = default;

CompoundOpenResult CompoundFile::Open(std::string_view bytes) {
  // Every compound file starts with a 512-byte header.
  if (bytes.size() < kHeaderSize) return {nullptr, "the data is too short for a compound file"};
  if (std::optional<std::string> problem = HeaderProblem(bytes))
    return {nullptr, "not a readable compound file: " + *problem};
  // Made before anything can fail, so an early return at any later step frees whatever was set up
  // so far.
  auto handles = std::make_unique<FileHandles>();
  ErrorText error;
  // The range reads the caller's bytes in place, which is why they must outlive the file and its
  // storages.
  handles->range = NewMemoryIoHandle(bytes);
  if (handles->range == nullptr) return {nullptr, "the bytes could not be handed to the compound file reader"};
  if (libolecf_file_initialize(&handles->file, &error.error) != 1) return {nullptr, error.Text()};
  if (libolecf_file_open_file_io_handle(handles->file, handles->range, LIBOLECF_OPEN_READ,
                                        &error.error) != 1)
    return {nullptr, "not a readable compound file (" + error.Text() + ")"};
  // Set only here, so a file whose open failed is freed without being closed.
  handles->open = true;
  // The whole input's length is recorded; it later bounds every stream read.
  return {std::unique_ptr<CompoundFile>(new CompoundFile(std::move(handles), bytes.size())), ""};
}

std::optional<CompoundStorage> CompoundFile::Root() const {
  libolecf_item_t* root = nullptr;
  // Each call fetches a fresh root item from libolecf, and the returned storage owns it.
  if (libolecf_file_get_root_item(handles_->file, &root, nullptr) != 1 || root == nullptr)
    return std::nullopt;
  return CompoundStorage(ItemPtr(root), size_);
}

namespace {

// Builds an entry from a directory item. It asks for the name size first, sizes the buffer to it,
// then drops the trailing NULs that size includes. A failure in any query leaves the item out
// rather than giving a partial entry.
std::optional<CompoundEntry> EntryOf(libolecf_item_t* item) {
  size_t nameSize = 0;
  std::uint8_t type = 0;
  std::uint32_t size = 0;
  if (libolecf_item_get_utf8_name_size(item, &nameSize, nullptr) != 1 ||
      libolecf_item_get_type(item, &type, nullptr) != 1 ||
      libolecf_item_get_size(item, &size, nullptr) != 1)
    return std::nullopt;
  std::string name(nameSize, '\0');
  if (nameSize > 0 && libolecf_item_get_utf8_name(item, reinterpret_cast<std::uint8_t*>(name.data()),
                                                  nameSize, nullptr) != 1)
    return std::nullopt;
  while (!name.empty() && name.back() == '\0') name.pop_back();
  // The root storage counts as a storage too; every other type is reported as not a storage.
  const bool storage = type == LIBOLECF_ITEM_TYPE_STORAGE || type == LIBOLECF_ITEM_TYPE_ROOT_STORAGE;
  return CompoundEntry{std::move(name), storage, size};
}

// False both when the type cannot be read and when it is not a storage type.
bool IsStorageItem(libolecf_item_t* item) {
  std::uint8_t type = 0;
  return libolecf_item_get_type(item, &type, nullptr) == 1 &&
         (type == LIBOLECF_ITEM_TYPE_STORAGE || type == LIBOLECF_ITEM_TYPE_ROOT_STORAGE);
}

}  // namespace

template <typename Visit>
void CompoundStorage::ForEachChild(Visit&& visit) const {
  // A failed count means the visitor is never called, which callers see as no children.
  int count = 0;
  if (libolecf_item_get_number_of_sub_items(compound_detail::AsItem(item_), &count, nullptr) != 1)
    return;
  for (int i = 0; i < count; ++i) {
    libolecf_item_t* child = nullptr;
    if (libolecf_item_get_sub_item(compound_detail::AsItem(item_), i, &child, nullptr) != 1 ||
        child == nullptr)
      continue;
    // Owned as soon as it is fetched, so a child that EntryOf cannot describe is still freed at
    // the end of the iteration.
    ItemPtr owned(child);
    if (std::optional<CompoundEntry> entry = EntryOf(child)) visit(std::move(owned), std::move(*entry));
  }
}

std::vector<CompoundEntry> CompoundStorage::Children() const {
  std::vector<CompoundEntry> entries;
  // The items are dropped as they come; only the entries are kept.
  ForEachChild([&entries](ItemPtr, CompoundEntry entry) { entries.push_back(std::move(entry)); });
  return entries;
}

std::vector<std::pair<std::string, CompoundStorage>> CompoundStorage::StoragesStartingWith(
    std::string_view prefix) const {
  std::vector<std::pair<std::string, CompoundStorage>> storages;
  ForEachChild([&](ItemPtr item, CompoundEntry entry) {
    // The length check keeps substr from giving fewer bytes than the prefix. An empty prefix
    // matches every child storage.
    if (!entry.IsStorage || entry.Name.size() < prefix.size() ||
        !SameText(std::string_view(entry.Name).substr(0, prefix.size()), prefix))
      return;
    // Reuses the item found during the walk, so no second lookup by name is needed.
    storages.emplace_back(std::move(entry.Name), CompoundStorage(std::move(item), fileSize_));
  });
  return storages;
}

// Looks the child up by its UTF-8 name through libolecf; the result owns the item.
std::optional<ItemPtr> CompoundStorage::Child(std::string_view name) const {
  libolecf_item_t* child = nullptr;
  if (libolecf_item_get_sub_item_by_utf8_name(compound_detail::AsItem(item_),
                                              reinterpret_cast<const std::uint8_t*>(name.data()),
                                              name.size(), &child, nullptr) != 1 ||
      child == nullptr)
    return std::nullopt;
  return ItemPtr(child);
}

std::optional<CompoundStorage> CompoundStorage::Storage(std::string_view name) const {
  std::optional<ItemPtr> child = Child(name);
  // A child of that name that is not a storage gives nullopt, the same as a missing one.
  if (!child || !IsStorageItem(static_cast<libolecf_item_t*>(child->get()))) return std::nullopt;
  return CompoundStorage(std::move(*child), fileSize_);
}

std::optional<std::string> CompoundStorage::Stream(std::string_view name) const {
  // Capped by the file size alone.
  return Stream(name, fileSize_);
}

std::optional<std::string> CompoundStorage::Stream(std::string_view name, std::uint64_t cap) const {
  std::optional<ItemPtr> child = Child(name);
  if (!child) return std::nullopt;
  auto* item = static_cast<libolecf_item_t*>(child->get());
  std::uint8_t type = 0;
  std::uint32_t size = 0;
  // Fails when the name is missing, names a storage, or its type or size cannot be read.
  if (libolecf_item_get_type(item, &type, nullptr) != 1 || type != LIBOLECF_ITEM_TYPE_STREAM ||
      libolecf_item_get_size(item, &size, nullptr) != 1)
    return std::nullopt;
  // A stream cannot hold more than the file does: an entry that says so
  // lies, and is not trusted with memory.
  const std::uint64_t wanted = std::min<std::uint64_t>({size, cap, fileSize_});
  // Example: an entry claiming 1,000,000 bytes in a 20,000-byte file, read with cap 4,096,
  // allocates 4,096 bytes.
  std::string bytes(static_cast<size_t>(wanted), '\0');
  // libolecf refuses to read nothing.
  if (wanted == 0) return bytes;
  const ssize_t read = libolecf_stream_read_buffer_at_offset(
      item, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size(), 0, nullptr);
  // A failed read gives nullopt rather than a partial stream. A short read shrinks the result to
  // what came back.
  if (read < 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(read));
  return bytes;
}

}  // namespace vellox
