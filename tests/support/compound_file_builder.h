#pragma once
// Compound files written by the tests, laid out as the format's public
// description has it: version 3, 512-byte sectors, one FAT, the directory,
// and the mini stream (64-byte sectors) for streams under 4096 bytes. Then
// helpers that lay out the property streams of a .msg file. Nothing here
// comes from a sample file.

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/tnef_builder.h"  // PutLe, Utf16Le

namespace vellox::testing {

class CompoundFileBuilder {
 public:
  // `path` names storages with "/" between them; they are made as needed.
  CompoundFileBuilder& Stream(std::string_view path, std::string bytes) {
    Node& node = NodeAt(path, false);
    node.Data = std::move(bytes);
    return *this;
  }
  CompoundFileBuilder& Storage(std::string_view path) {
    NodeAt(path, true);
    return *this;
  }
  // The size the stream's directory entry gives, whatever it holds.
  CompoundFileBuilder& ClaimedSize(std::string_view path, std::uint32_t size) {
    NodeAt(path, false).ClaimedSize = size;
    return *this;
  }

  std::string Build() const {
    // Directory entries in order: the root, then each storage's children.
    std::vector<const Node*> entries{&root_};
    std::map<const Node*, std::uint32_t> ids{{&root_, 0}};
    for (size_t i = 0; i < entries.size(); ++i)
      for (const auto& [name, child] : entries[i]->Children) {
        ids[child.get()] = static_cast<std::uint32_t>(entries.size());
        entries.push_back(child.get());
      }

    // Streams of 4096 bytes and more take sectors of their own; the others
    // 64-byte pieces of the mini stream.
    std::string sectors, mini;
    std::vector<std::uint32_t> fat, miniFat;
    std::map<const Node*, std::uint32_t> starts;
    for (const Node* node : entries) {
      if (node->IsStorage || node->Data.empty()) continue;
      if (node->Data.size() >= kMiniCutoff)
        starts[node] = Append(sectors, fat, node->Data, kSector);
      else
        starts[node] = Append(mini, miniFat, node->Data, kMiniSector);
    }
    const std::uint32_t miniStart = mini.empty() ? kEnd : Append(sectors, fat, mini, kSector);
    std::string miniFatBytes;
    for (std::uint32_t next : miniFat) PutLe(miniFatBytes, next, 4);
    const std::uint32_t miniFatStart = miniFatBytes.empty() ? kEnd : Append(sectors, fat, miniFatBytes, kSector);
    const std::uint32_t miniFatSectors = static_cast<std::uint32_t>((miniFatBytes.size() + kSector - 1) / kSector);

    std::string directory;
    for (const Node* node : entries) directory += Entry(*node, ids, starts, miniStart, mini.size());
    const std::uint32_t directoryStart = Append(sectors, fat, directory, kSector);

    // The FAT covers itself too.
    std::uint32_t fatSectors = 1;
    while ((fat.size() + fatSectors) > fatSectors * (kSector / 4)) ++fatSectors;
    const auto firstFat = static_cast<std::uint32_t>(fat.size());
    for (std::uint32_t i = 0; i < fatSectors; ++i) fat.push_back(kFatSector);
    std::string fatBytes;
    for (std::uint32_t next : fat) PutLe(fatBytes, next, 4);
    fatBytes.resize(fatSectors * kSector, '\xFF');
    sectors += fatBytes;

    std::string header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');    // class id
    PutLe(header, 0x003E, 2);   // minor version
    PutLe(header, 0x0003, 2);   // major version: 512-byte sectors
    PutLe(header, 0xFFFE, 2);   // little-endian
    PutLe(header, 9, 2);        // sector shift
    PutLe(header, 6, 2);        // mini sector shift
    header.append(6, '\0');
    PutLe(header, 0, 4);        // directory sectors: none counted in version 3
    PutLe(header, fatSectors, 4);
    PutLe(header, directoryStart, 4);
    PutLe(header, 0, 4);        // transaction signature
    PutLe(header, kMiniCutoff, 4);
    PutLe(header, miniFatStart, 4);
    PutLe(header, miniFatSectors, 4);
    PutLe(header, kEnd, 4);     // no DIFAT sectors
    PutLe(header, 0, 4);
    for (std::uint32_t i = 0; i < 109; ++i) PutLe(header, i < fatSectors ? firstFat + i : kFree, 4);
    return header + sectors;
  }

 private:
  static constexpr std::uint32_t kSector = 512, kMiniSector = 64, kMiniCutoff = 4096;
  static constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
  static constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

  struct Node {
    std::string Name;
    bool IsStorage = true;
    std::string Data;
    std::optional<std::uint32_t> ClaimedSize;
    std::map<std::string, std::unique_ptr<Node>> Children;
  };

  Node& NodeAt(std::string_view path, bool storage) {
    Node* node = &root_;
    while (!path.empty()) {
      const size_t slash = path.find('/');
      const std::string name(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      auto& child = node->Children[name];
      if (!child) {
        child = std::make_unique<Node>();
        child->Name = name;
        child->IsStorage = !path.empty() || storage;
      }
      node = child.get();
    }
    return *node;
  }

  // Appends `data` in whole sectors and chains them; the first sector.
  static std::uint32_t Append(std::string& out, std::vector<std::uint32_t>& chain, std::string_view data,
                              std::uint32_t sectorSize) {
    const auto first = static_cast<std::uint32_t>(chain.size());
    const size_t count = (data.size() + sectorSize - 1) / sectorSize;
    for (size_t i = 0; i < count; ++i)
      chain.push_back(i + 1 == count ? kEnd : static_cast<std::uint32_t>(chain.size() + 1));
    out += data;
    out.append(count * sectorSize - data.size(), '\0');
    return first;
  }

  // Siblings are kept in a binary tree ordered by name length, then by the
  // names in capitals.
  static bool Before(const Node* a, const Node* b) {
    if (a->Name.size() != b->Name.size()) return a->Name.size() < b->Name.size();
    std::string x = a->Name, y = b->Name;
    for (char& c : x) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : y) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return x < y;
  }

  struct Links {
    std::uint32_t Left = kNoStream, Right = kNoStream, Child = kNoStream;
  };

  // Balanced: the middle sibling is the subtree's root.
  static std::uint32_t Tree(const std::vector<const Node*>& sorted, size_t begin, size_t end,
                            const std::map<const Node*, std::uint32_t>& ids,
                            std::map<const Node*, Links>& links) {
    if (begin >= end) return kNoStream;
    const size_t middle = (begin + end) / 2;
    Links& own = links[sorted[middle]];
    own.Left = Tree(sorted, begin, middle, ids, links);
    own.Right = Tree(sorted, middle + 1, end, ids, links);
    return ids.at(sorted[middle]);
  }

  std::string Entry(const Node& node, const std::map<const Node*, std::uint32_t>& ids,
                    const std::map<const Node*, std::uint32_t>& starts, std::uint32_t miniStart,
                    size_t miniSize) const {
    std::map<const Node*, Links>& links = links_;
    if (node.IsStorage) {
      std::vector<const Node*> sorted;
      for (const auto& [name, child] : node.Children) sorted.push_back(child.get());
      std::sort(sorted.begin(), sorted.end(), Before);
      links[&node].Child = Tree(sorted, 0, sorted.size(), ids, links);
    }
    const Links& own = links[&node];
    const bool root = &node == &root_;
    const std::string name = root ? std::string("Root Entry") : node.Name;
    std::string entry = Utf16Le(std::u16string(name.begin(), name.end()));
    entry.resize(64, '\0');
    PutLe(entry, (name.size() + 1) * 2, 2);
    entry.push_back(root ? 5 : node.IsStorage ? 1 : 2);
    entry.push_back(1);  // black
    PutLe(entry, own.Left, 4);
    PutLe(entry, own.Right, 4);
    PutLe(entry, own.Child, 4);
    entry.append(16 + 4 + 8 + 8, '\0');  // class id, state, times
    std::uint32_t start = kEnd;
    std::uint64_t size = 0;
    if (root) {
      start = miniStart;
      size = miniSize;
    } else if (!node.IsStorage) {
      if (const auto found = starts.find(&node); found != starts.end()) start = found->second;
      size = node.ClaimedSize.value_or(static_cast<std::uint32_t>(node.Data.size()));
    }
    PutLe(entry, start, 4);
    PutLe(entry, size, 8);
    return entry;
  }

  Node root_;
  // Filled while the entries are written: entries come parent first.
  mutable std::map<const Node*, Links> links_;
};

// UTF-16LE of a UTF-8 text (characters of the basic plane).
inline std::string Utf16LeOfUtf8(std::string_view text) {
  std::u16string units;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t code = c;
    size_t length = 1;
    if (c >= 0xE0) {
      code = c & 0x0F;
      length = 3;
    } else if (c >= 0xC0) {
      code = c & 0x1F;
      length = 2;
    }
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    units.push_back(static_cast<char16_t>(code));
    i += length;
  }
  return Utf16Le(units);
}

// The properties of one object of a .msg file: the property stream and the
// streams of variable-size values, written under `storage` ("" for the root).
class MsgProperties {
 public:
  enum Header : size_t { kTopMessage = 32, kAttachedMessage = 24, kChild = 8 };

  MsgProperties& Unicode(std::uint16_t id, std::string_view utf8) {
    return Variable(id, 0x001F, Utf16LeOfUtf8(utf8) + std::string(2, '\0'));
  }
  MsgProperties& String8(std::uint16_t id, std::string_view bytes) {
    return Variable(id, 0x001E, std::string(bytes) + '\0');
  }
  MsgProperties& Binary(std::uint16_t id, std::string_view bytes) {
    return Variable(id, 0x0102, std::string(bytes));
  }
  MsgProperties& Long(std::uint16_t id, std::uint32_t value) { return Fixed(id, 0x0003, value); }
  MsgProperties& Time(std::uint16_t id, std::uint64_t fileTime) { return Fixed(id, 0x0040, fileTime); }
  // An attached item's storage (PT_OBJECT): its entry only.
  MsgProperties& Object(std::uint16_t id) { return Fixed(id, 0x000D, 0xFFFFFFFF); }

  void WriteTo(CompoundFileBuilder& file, const std::string& storage, Header header) const {
    const std::string prefix = storage.empty() ? "" : storage + "/";
    std::string stream(header, '\0');
    for (const auto& [tag, value] : entries_) {
      PutLe(stream, tag, 4);
      PutLe(stream, 0x6, 4);  // readable, writable
      PutLe(stream, value, 8);
    }
    file.Stream(prefix + "__properties_version1.0", stream);
    for (const auto& [name, bytes] : streams_) file.Stream(prefix + name, bytes);
  }

 private:
  MsgProperties& Variable(std::uint16_t id, std::uint16_t type, std::string bytes) {
    entries_.push_back({(std::uint32_t(id) << 16) | type, bytes.size()});
    char name[32];
    std::snprintf(name, sizeof name, "__substg1.0_%04X%04X", unsigned(id), unsigned(type));
    streams_.emplace_back(name, std::move(bytes));
    return *this;
  }
  MsgProperties& Fixed(std::uint16_t id, std::uint16_t type, std::uint64_t value) {
    entries_.push_back({(std::uint32_t(id) << 16) | type, value});
    return *this;
  }

  std::vector<std::pair<std::uint32_t, std::uint64_t>> entries_;
  std::vector<std::pair<std::string, std::string>> streams_;
};

}  // namespace vellox::testing
