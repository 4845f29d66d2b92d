#pragma once
// Extensions for media types, used to name attachments that carry no file
// name: a built-in list of common pairs, merged with the system's
// "type ext ext ..." file (/etc/mime.types) when there is one.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

struct MediaTypePair {
  std::string Extension;  // with its leading ".", lower case
  std::string MediaType;  // lower case
};

using MediaTypeTable = std::vector<MediaTypePair>;

// The built-in pairs, then each pair of the file at `mimeTypesPath`: a pair
// already listed stays as it is, an extension already listed under other
// types takes the file's type in place of its own (its first pair's), a new
// one is appended. A missing or unreadable file leaves the built-in list.
MediaTypeTable BuildMediaTypeTable(const std::string& mimeTypesPath);

// The extension of the first pair whose type is `mediaType` (its parameters,
// if any, ignored; case ignored), or "".
std::string ExtensionForMediaType(const MediaTypeTable& table, std::string_view mediaType);

// The same over the table built once from /etc/mime.types.
std::string ExtensionForMediaType(std::string_view mediaType);

}  // namespace vellox
