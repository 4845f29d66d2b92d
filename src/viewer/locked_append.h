#pragma once
// Adding lines to a file that other runs may be adding to at the same time.

#include <string>
#include <string_view>

namespace vellox {

// Every lone CR and lone LF becomes CR LF; CR LF pairs stay.
std::string CrLfLineEnds(std::string_view text);

// Appends `lines` (already ending with CR LF) to the file, creating it and
// its missing parent folders. The file is held under an exclusive flock while
// it is inspected and written, so concurrent appends never interleave or get
// lost. When the file holds text that does not end with a line break, a CR LF
// goes first, so the new lines start on a line of their own. What is already
// there is never rewritten; a write that fails part-way is cut back off.
// Throws std::system_error with the path in its text.
void AppendLinesLocked(const std::string& path, std::string_view lines);

}  // namespace vellox
