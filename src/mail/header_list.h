#pragma once
// HeaderList: header lines as read ("Name: value"), folded continuation
// lines kept as separate entries. Lookups unfold; stores fold at 78 columns.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

class HeaderList {
 public:
  static constexpr size_t kFoldWidth = 78;

  size_t Count() const { return lines_.size(); }
  const std::string& operator[](size_t i) const { return lines_[i]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }

  // Text before the first ":", not trimmed; empty when there is none.
  std::string_view NameAt(size_t i) const;
  // First line whose name equals `name` ignoring case; -1 when none.
  int IndexOfHeader(std::string_view name) const;
  // Value of line i, joined with its continuation lines and trimmed; `next`
  // receives the index after the header. Empty for an index outside the list.
  std::string ValueAt(int i, size_t* next = nullptr) const;
  std::string ValueOf(std::string_view name) const { return ValueAt(IndexOfHeader(name)); }
  // ValueOf without a copy where none is needed: a header on one line is
  // seen in place, a folded one is unfolded into `scratch`. Valid until the
  // list or `scratch` changes.
  std::string_view ValueViewOf(std::string_view name, std::string& scratch) const;

  // Replaces (or appends) the header; an empty value deletes it.
  void SetHeader(std::string_view name, std::string_view value);
  // Appends a folded header when both name and value are non-empty.
  void AddHeader(std::string_view name, std::string_view value);

 private:
  size_t EndOfHeader(size_t i) const;  // index after line i's continuations
  std::vector<std::string> lines_;
};

// Cuts a header line into pieces of at most `width` columns where it can:
// at the last space, tab or comma outside double quotes.
std::vector<std::string> FoldHeaderLine(std::string_view line, size_t width);

}  // namespace vellox
