#pragma once
// The fixed list of common extension / media type pairs the media-type table
// starts from. Order matters: the first extension listed for a type is the
// one an unnamed attachment of that type gets. An extension's first pair
// names its own type; a later pair of the same extension gives it to another
// name senders use for that type (image/x-png beside image/png).

#include <span>
#include <string_view>

namespace vellox {

struct BuiltinMediaType {
  std::string_view Extension;
  std::string_view MediaType;
};

std::span<const BuiltinMediaType> BuiltinMediaTypes();

}  // namespace vellox
