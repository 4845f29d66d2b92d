/*
 * Matches delimiter lines against the open boundaries and builds the dotted path to a level of the
 * stack; both methods only read entries_.
 */
#include "mail/mime/boundary_stack.h"

namespace vellox {

namespace {

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

DelimiterMatch BoundaryStack::Match(std::string_view line) const {
  // A delimiter needs "--" and at least one more character.
  if (line.size() < 3 || line[0] != '-' || line[1] != '-') return {};
  const std::string_view rest = line.substr(2);
  // The innermost level is tried first, so a line that matches both an inner and an outer boundary
  // goes to the inner one. Example with boundary "b1": "--b1 " starts a part, "--b1--" closes the
  // multipart, and "--b1x" matches nothing.
  for (size_t level = entries_.size(); level-- > 0;) {
    const std::string& boundary = entries_[level].Boundary;
    // Compared byte for byte: "--part_x" is text under boundary "Part_X".
    if (boundary.empty() || !rest.starts_with(boundary)) continue;
    std::string_view tail = rest.substr(boundary.size());
    if (OnlyBlanks(tail)) return {DelimiterKind::Start, level};
    if (tail.starts_with("--") && OnlyBlanks(tail.substr(2))) return {DelimiterKind::Close, level};
  }
  return {};
}

std::string BoundaryStack::PathTo(size_t level) const {
  std::string path;
  for (size_t i = 0; i <= level && i < entries_.size(); ++i) {
    // An entry with no multipart, the message's own boundary, adds no number; the numbers of the
    // other entries are joined with dots.
    if (entries_[i].Multipart == nullptr) continue;
    if (!path.empty()) path += '.';
    path += std::to_string(entries_[i].Number);
  }
  return path;
}

}  // namespace vellox
