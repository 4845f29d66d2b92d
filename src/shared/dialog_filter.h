#pragma once

#include <string>
#include <string_view>

namespace vellox {

// The extension of the index-th entry (counting from 1) of a file-dialog
// filter "label|patterns|label|patterns...": blanks removed, the pattern list
// cut at its first ";", every "*" removed ("*.html;*.htm" gives ".html",
// "*.*" gives "."). Throws std::out_of_range when the filter has no such entry.
std::string FilterExtension(std::string_view filter, int index);

}  // namespace vellox
