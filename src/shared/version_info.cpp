/*
 * Reads one named section from an ELF file and looks a key up in the version note stored there.
 * ElfReader opens the file once and records its size. Section then reads the identification bytes,
 * the section-header table position and the section-name table, and scans the headers for the
 * wanted name. Every read goes through ReadAt, which refuses any range past the file's end.
 * GetVersionInfoValue splits the section at NUL bytes into Key=Value entries and returns the value
 * of the first key that matches, ignoring ASCII case.
 */
#include "shared/version_info.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "shared/text_util.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

// A section-header walk over an ELF file of unknown origin: every offset and
// size read from the file is checked against the file's size before use.
class ElfReader {
 public:
  explicit ElfReader(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    // Only a regular file gets a size; otherwise size_ stays 0, ReadAt refuses every read and
    // Section returns nullopt.
    if (fd_.Valid() && fstat(fd_.Get(), &st) == 0 && S_ISREG(st.st_mode))
      size_ = static_cast<std::uint64_t>(st.st_size);
  }

  std::optional<std::string> Section(std::string_view wanted) {
    unsigned char ident[16];
    if (!ReadAt(0, ident, sizeof ident)) return std::nullopt;
    if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F') return std::nullopt;
    if (ident[4] != 1 && ident[4] != 2) return std::nullopt;  // ELFCLASS32 / ELFCLASS64
    if (ident[5] != 1 && ident[5] != 2) return std::nullopt;  // little / big endian
    // Class and byte order decide the width of every later field and the byte order Number
    // assembles.
    wide_ = ident[4] == 2;
    bigEndian_ = ident[5] == 2;

    std::uint64_t tableOffset = 0, entrySize = 0, count = 0, namesIndex = 0;
    // These are the ELF header's section-table offset, entry size, entry count and name-section
    // index, which sit later and wider in 64-bit files.
    if (!Number(wide_ ? 0x28 : 0x20, wide_ ? 8 : 4, tableOffset) ||
        !Number(wide_ ? 0x3A : 0x2E, 2, entrySize) || !Number(wide_ ? 0x3C : 0x30, 2, count) ||
        !Number(wide_ ? 0x3E : 0x32, 2, namesIndex))
      return std::nullopt;
    const std::uint64_t minimumEntry = wide_ ? 64 : 40;
    // The minimum entry size also keeps entrySize_ non-zero for the divisions below and in
    // HeaderAt; an offset of zero means the file has no table.
    if (tableOffset == 0 || entrySize < minimumEntry) return std::nullopt;
    tableOffset_ = tableOffset;
    entrySize_ = entrySize;

    // Files with 0xFF00 sections or more keep the count and the index of the
    // names' section in the first section header.
    if (count == 0 || namesIndex == 0xFFFF) {
      Header first;
      if (!HeaderAt(0, first)) return std::nullopt;
      if (count == 0) count = first.size;
      if (namesIndex == 0xFFFF) namesIndex = first.link;
    }
    if (count == 0 || namesIndex >= count) return std::nullopt;
    // Dividing instead of multiplying count by entrySize_ keeps the check from overflowing: the
    // whole table must fit between its offset and the file's end.
    if (tableOffset_ > size_ || count > (size_ - tableOffset_) / entrySize_) return std::nullopt;

    Header names;
    if (!HeaderAt(namesIndex, names) || names.type == kNoBits) return std::nullopt;
    const auto nameTable = Contents(names, kMaxNamesSize);
    if (!nameTable) return std::nullopt;

    for (std::uint64_t i = 0; i < count; ++i) {
      Header header;
      if (!HeaderAt(i, header)) return std::nullopt;
      // A name is an offset into the name table; one outside the table, or one with no terminating
      // NUL, is skipped.
      if (header.name >= nameTable->size()) continue;
      const size_t end = nameTable->find('\0', static_cast<size_t>(header.name));
      if (end == std::string::npos) continue;
      if (std::string_view(*nameTable).substr(header.name, end - header.name) != wanted) continue;
      // A NOBITS section has no bytes in the file, so its offset and size do not describe
      // contents.
      if (header.type == kNoBits) return std::nullopt;
      return Contents(header, kMaxSectionSize);
    }
    return std::nullopt;
  }

 private:
  struct Header {
    std::uint64_t name = 0, type = 0, offset = 0, size = 0, link = 0;
  };

  static constexpr std::uint64_t kNoBits = 8;  // SHT_NOBITS: occupies no file bytes
  // Caps on what Contents allocates, so a forged size cannot demand a huge string: 1 MiB for names
  // and 64 KiB for a section.
  static constexpr std::uint64_t kMaxNamesSize = 1 << 20;
  static constexpr std::uint64_t kMaxSectionSize = 1 << 16;

  bool ReadAt(std::uint64_t offset, void* buffer, std::uint64_t length) const {
    // offset is checked first, so size_ - offset cannot wrap and offset + length never has to be
    // computed.
    if (!fd_.Valid() || offset > size_ || length > size_ - offset) return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
      const ssize_t got = pread(fd_.Get(), out, static_cast<size_t>(length), static_cast<off_t>(offset));
      // An interrupted read is retried; a zero-byte read means the file ended early and fails.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      offset += static_cast<std::uint64_t>(got);
      length -= static_cast<std::uint64_t>(got);
    }
    return true;
  }

  bool Number(std::uint64_t offset, int width, std::uint64_t& value) const {
    unsigned char bytes[8];
    if (!ReadAt(offset, bytes, static_cast<std::uint64_t>(width))) return false;
    value = 0;
    for (int i = 0; i < width; ++i) {
      // Builds the value most significant byte first: the little-endian bytes 34 12 with width 2
      // give 0x1234.
      const unsigned char byte = bigEndian_ ? bytes[i] : bytes[width - 1 - i];
      value = (value << 8) | byte;
    }
    return true;
  }

  bool HeaderAt(std::uint64_t index, Header& header) const {
    // min keeps the subtraction from wrapping when the table offset lies past the file's end.
    if (index > (size_ - std::min(size_, tableOffset_)) / entrySize_) return false;
    const std::uint64_t base = tableOffset_ + index * entrySize_;
    if (wide_) {
      return Number(base + 0, 4, header.name) && Number(base + 4, 4, header.type) &&
             Number(base + 24, 8, header.offset) && Number(base + 32, 8, header.size) &&
             Number(base + 40, 4, header.link);
    }
    return Number(base + 0, 4, header.name) && Number(base + 4, 4, header.type) &&
           Number(base + 16, 4, header.offset) && Number(base + 20, 4, header.size) &&
           Number(base + 24, 4, header.link);
  }

  std::optional<std::string> Contents(const Header& header, std::uint64_t limit) const {
    if (header.size > limit) return std::nullopt;
    std::string bytes(static_cast<size_t>(header.size), '\0');
    if (!ReadAt(header.offset, bytes.data(), header.size)) return std::nullopt;
    return bytes;
  }

  UniqueFd fd_;
  std::uint64_t size_ = 0;
  bool wide_ = false;
  bool bigEndian_ = false;
  std::uint64_t tableOffset_ = 0;
  std::uint64_t entrySize_ = 1;
};

}  // namespace

std::optional<std::string> ReadElfSection(const std::string& path, std::string_view name) {
  // An empty path reads the running program through its /proc link.
  ElfReader reader(path.empty() ? std::string("/proc/self/exe") : path);
  return reader.Section(name);
}

std::string GetVersionInfoValue(std::string_view key, const std::string& path) {
  const auto note = ReadElfSection(path, kVersionNoteSection);
  if (!note || key.empty()) return {};
  std::string_view rest = *note;
  while (!rest.empty()) {
    const size_t end = rest.find('\0');
    const std::string_view entry = rest.substr(0, end);
    const size_t equals = entry.find('=');
    if (equals != std::string_view::npos && SameText(entry.substr(0, equals), key))
      return std::string(entry.substr(equals + 1));
    // The last entry needs no final NUL; the loop stops after it.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace vellox
