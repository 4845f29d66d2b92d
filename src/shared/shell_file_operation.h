#pragma once
// Copy, move, delete and rename of files and whole folders, with the rules the
// export of a message with its pictures relies on.

#include <string_view>

namespace vellox {

inline constexpr int FO_MOVE = 1;
inline constexpr int FO_COPY = 2;
inline constexpr int FO_DELETE = 3;
inline constexpr int FO_RENAME = 4;

// Source is a file or folder, or a pattern in its last component
// ("folder/*", "folder/*.png"; "*.*" matches every name) for all matching
// entries. Copy and move put the entries into the destination when it is a
// folder or when the source is a pattern (the folder is created as needed),
// else to the destination path itself. Rename gives the source the destination
// path. Delete ignores the destination.
// A target that exists is replaced when replaceExisting is true (folders are
// merged), else the entry goes to a free name "name (n).ext".
// Nothing is done (false) when source is empty, destination is empty for an
// operation other than delete, or both are equal ignoring ASCII case. One
// final "/" is dropped from each. Links are copied and moved as links and
// never written through. showProgress is accepted for the callers' sake;
// there is no progress window here. True when every entry succeeded.
bool ShellFileOperation(std::string_view source, std::string_view destination, int operation,
                        bool replaceExisting, bool showProgress);

}  // namespace vellox
