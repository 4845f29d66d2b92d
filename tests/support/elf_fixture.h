#pragma once
// ELF files made by the tests, carrying a version note of their choosing.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vellox::testing {

// A minimal ELF file: header, the section names, the version note, and three
// section headers (null, names, note) at the end.
struct ElfLayout {
  bool wide;
  bool bigEndian;
};

inline void Put(std::string& bytes, size_t offset, std::uint64_t value, int width, bool bigEndian) {
  if (bytes.size() < offset + static_cast<size_t>(width)) bytes.resize(offset + static_cast<size_t>(width), '\0');
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (bigEndian ? width - 1 - i : i);
    bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
  }
}

inline std::string MakeElf(ElfLayout layout, const std::string& note) {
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

// A 64-bit little-endian file whose note holds the given "Key=Value" texts.
inline std::string ElfWithNote(std::initializer_list<std::string> values) {
  std::string note;
  for (const std::string& value : values) note += value + '\0';
  return MakeElf({true, false}, note);
}

}  // namespace vellox::testing
