#pragma once
// HeaderList: header lines as read ("Name: value"), folded continuation
// lines kept as separate entries. Lookups unfold.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

class HeaderList {
 public:
  size_t Count() const { return lines_.size(); }
  const std::string& operator[](size_t i) const { return lines_[i]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Replace(size_t i, std::string line) { lines_.at(i) = std::move(line); }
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

 private:
  size_t EndOfHeader(size_t i) const;  // index after line i's continuations
  std::vector<std::string> lines_;
};

}  // namespace vellox
