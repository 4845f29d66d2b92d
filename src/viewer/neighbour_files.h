#pragma once
// The message beside the one shown: a person who opened one saved message of
// a folder steps to the next and the previous one, in name order, the way a
// picture viewer steps through the pictures of a folder.

#include <optional>
#include <string>
#include <string_view>

namespace vellox {

// Name order as a person reads it: letters without regard to case, runs of
// digits by their value ("mail 2" before "mail 10"); names that only differ
// in case or leading zeros keep byte order between them. True when `a` comes
// before `b`.
bool NameOrderLess(std::string_view a, std::string_view b);

// The file `step` places after (`step` > 0) or before (< 0) `path` among the
// regular files of its folder that are of its kind (the same extension,
// letter case ignored; ".htm" and ".html" are one kind, ".eml" and ".msg"
// another). None at either end
// of the folder, when the folder cannot be read, or for a path without a
// folder entry of its own kind.
std::optional<std::string> NeighbourFile(const std::string& path, int step);

}  // namespace vellox
