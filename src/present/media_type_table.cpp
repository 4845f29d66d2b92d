#include "present/media_type_table.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "present/builtin_media_types.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// Keeps each pair once, so a later duplicate never shadows the order that
// decides which extension a type gets. An extension's first pair is its own
// type; later pairs of it give it to other names of that type.
class TableBuilder {
 public:
  void Add(std::string extension, std::string mediaType) {
    std::vector<size_t>& positions = positions_[extension];
    if (Find(positions, mediaType)) return;
    positions.push_back(table_.size());
    table_.push_back({std::move(extension), std::move(mediaType)});
  }

  // An extension listed under other types takes the new type in place of its
  // own; the other names it was given keep it.
  void Set(std::string extension, std::string mediaType) {
    std::vector<size_t>& positions = positions_[extension];
    if (positions.empty())
      Add(std::move(extension), std::move(mediaType));
    else if (!Find(positions, mediaType))
      table_[positions.front()].MediaType = std::move(mediaType);
  }

  MediaTypeTable Take() { return std::move(table_); }

 private:
  bool Find(const std::vector<size_t>& positions, std::string_view mediaType) const {
    return std::ranges::any_of(positions,
                               [&](size_t at) { return table_[at].MediaType == mediaType; });
  }

  MediaTypeTable table_;
  std::unordered_map<std::string, std::vector<size_t>> positions_;  // the extension's pairs
};

// Lines "type ext ext ...", "#" starting a comment.
void MergeMimeTypesFile(const std::string& path, TableBuilder& builder) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string type;
    if (!(words >> type) || type.find('/') == std::string::npos) continue;
    type = LowerCase(type);
    std::string extension;
    while (words >> extension) {
      if (extension.front() != '.') extension.insert(extension.begin(), '.');
      builder.Set(LowerCase(extension), type);
    }
  }
}

}  // namespace

MediaTypeTable BuildMediaTypeTable(const std::string& mimeTypesPath) {
  TableBuilder builder;
  for (const BuiltinMediaType& pair : BuiltinMediaTypes())
    builder.Add(std::string(pair.Extension), std::string(pair.MediaType));
  MergeMimeTypesFile(mimeTypesPath, builder);
  return builder.Take();
}

std::string ExtensionForMediaType(const MediaTypeTable& table, std::string_view mediaType) {
  // A Content-Type value may still carry parameters the reader left in it;
  // they do not change which extension fits.
  const std::string_view type = Trim(mediaType.substr(0, mediaType.find(';')));
  if (type.empty()) return {};
  for (const MediaTypePair& pair : table)
    if (SameText(pair.MediaType, type)) return pair.Extension;
  return {};
}

std::string ExtensionForMediaType(std::string_view mediaType) {
  static const MediaTypeTable table = BuildMediaTypeTable("/etc/mime.types");
  return ExtensionForMediaType(table, mediaType);
}

}  // namespace vellox
