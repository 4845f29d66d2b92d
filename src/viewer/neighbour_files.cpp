#include "viewer/neighbour_files.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "shared/text_util.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The kind of a file by its extension: ".html" and ".htm" are one, and so
// are the messages, ".eml" and Outlook's ".msg", often saved side by side.
std::string KindOf(const fs::path& path) {
  const std::string extension = LowerCase(path.extension().string());
  if (extension == ".htm") return ".html";
  return extension == ".msg" ? ".eml" : extension;
}

}  // namespace

bool NameOrderLess(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the runs by value: skip leading zeros, then the longer run
      // is larger, else the first differing digit decides.
      size_t ai = i, bj = j;
      while (ai < a.size() && a[ai] == '0') ++ai;
      while (bj < b.size() && b[bj] == '0') ++bj;
      size_t aEnd = ai, bEnd = bj;
      while (aEnd < a.size() && IsDigit(a[aEnd])) ++aEnd;
      while (bEnd < b.size() && IsDigit(b[bEnd])) ++bEnd;
      if (aEnd - ai != bEnd - bj) return aEnd - ai < bEnd - bj;
      const int order = a.substr(ai, aEnd - ai).compare(b.substr(bj, bEnd - bj));
      if (order != 0) return order < 0;
      i = aEnd;
      j = bEnd;
      continue;
    }
    const char x = AsciiLower(a[i]), y = AsciiLower(b[j]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return a.size() - i < b.size() - j;
  return a < b;  // the same to a reader: byte order keeps the order total
}

std::optional<std::string> NeighbourFile(const std::string& path, int step) {
  if (step == 0 || path.empty()) return std::nullopt;
  const fs::path current(path);
  const std::string kind = KindOf(current);
  fs::path folder = current.parent_path();
  if (folder.empty()) folder = ".";

  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code statError;
    if (!it->is_regular_file(statError)) continue;  // follows links, as an open does
    if (KindOf(it->path()) == kind) names.push_back(it->path().filename().string());
  }
  if (error) return std::nullopt;
  std::sort(names.begin(), names.end(), NameOrderLess);

  const std::string name = current.filename().string();
  const auto here = std::find(names.begin(), names.end(), name);
  if (here == names.end()) return std::nullopt;
  const std::ptrdiff_t index = (here - names.begin()) + step;
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(names.size())) return std::nullopt;
  return (folder / names[static_cast<size_t>(index)]).string();
}

}  // namespace vellox
