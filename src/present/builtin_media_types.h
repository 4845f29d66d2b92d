#pragma once
// The fixed list of common extension / media type pairs the media-type table
// starts from. Order matters: the first extension listed for a type is the
// one an unnamed attachment of that type gets.

#include <span>
#include <string_view>

namespace vellox {

struct BuiltinMediaType {
  std::string_view Extension;
  std::string_view MediaType;
};

std::span<const BuiltinMediaType> BuiltinMediaTypes();

}  // namespace vellox
