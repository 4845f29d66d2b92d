#pragma once
// The boundaries of the open multiparts, innermost on top, each with the
// index of the part that opened it (-1 for the message).

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

enum class DelimiterKind { None, Start, Close };

struct DelimiterMatch {
  DelimiterKind kind = DelimiterKind::None;
  size_t level = 0;  // the index in the stack of the boundary matched, 0 the outermost
};

class BoundaryStack {
 public:
  void Push(std::string boundary, int parentIndex) { entries_.push_back({std::move(boundary), parentIndex}); }
  void Pop() {
    if (!entries_.empty()) entries_.pop_back();
  }
  std::string TopBoundary() const { return entries_.empty() ? std::string() : entries_.back().boundary; }
  int TopParent() const { return entries_.empty() ? -1 : entries_.back().parent; }
  size_t Count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

  // Which open boundary a line delimits, the innermost tried first: "--"
  // and the boundary start a part, with a further "--" they close the
  // multipart; blanks after either are transport padding (RFC 2046 5.1.1).
  // Case is ignored.
  DelimiterMatch Match(std::string_view line) const;

  // A delimiter of an outer multipart closes every multipart opened inside
  // it: keeps the boundaries up to `level`, and with a closing delimiter
  // removes that one too.
  void Unwind(const DelimiterMatch& match) {
    if (match.kind == DelimiterKind::None || match.level >= entries_.size()) return;
    entries_.resize(match.kind == DelimiterKind::Close ? match.level : match.level + 1);
  }

 private:
  struct Entry {
    std::string boundary;
    int parent;
  };
  std::vector<Entry> entries_;
};

}  // namespace vellox
