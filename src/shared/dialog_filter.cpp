/*
 * Picks the default extension out of a file-dialog filter string by splitting it at "|" into
 * alternating labels and pattern lists.
 */
#include "shared/dialog_filter.h"

#include <stdexcept>
#include <vector>

namespace vellox {

std::string FilterExtension(std::string_view filter, int index) {
  std::string compact;
  for (char c : filter)
    if (c != ' ') compact += c;

  std::vector<std::string_view> items;
  std::string_view rest = compact;
  for (;;) {
    const size_t bar = rest.find('|');
    // Empty items are kept, so "a||b" gives three items and the positions stay aligned.
    items.push_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }

  // Entry n has its patterns at item 2n-1: index 1 gives item 1, and index 2 gives item 3. An
  // index of 0 or below gives a negative position and throws.
  const long position = 2L * index - 1;
  if (position < 0 || position >= static_cast<long>(items.size()))
    throw std::out_of_range("FilterExtension: the filter has no entry " + std::to_string(index));

  std::string_view patterns = items[static_cast<size_t>(position)];
  patterns = patterns.substr(0, patterns.find(';'));
  std::string out;
  for (char c : patterns)
    if (c != '*') out += c;
  return out;
}

}  // namespace vellox
