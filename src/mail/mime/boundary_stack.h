#pragma once
// The boundaries of the open multiparts, innermost on top, each with the
// multipart that opened it (none for the message's own) and its number among
// its siblings: the stack is the path from the message to the innermost.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

class MessagePart;

enum class DelimiterKind { None, Start, Close };

struct DelimiterMatch {
  DelimiterKind Kind = DelimiterKind::None;
  size_t Level = 0;  // the index in the stack of the boundary matched, 0 the outermost
};

class BoundaryStack {
 public:
  struct Entry {
    std::string Boundary;
    MessagePart* Multipart;  // nullptr: the message's own
    size_t Number;           // 1 for the first of its siblings
  };

  void Push(Entry entry) { entries_.push_back(std::move(entry)); }
  const Entry* Top() const { return entries_.empty() ? nullptr : &entries_.back(); }
  std::string TopBoundary() const { return entries_.empty() ? std::string() : entries_.back().Boundary; }
  size_t Count() const { return entries_.size(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // Where the multipart of the entry at `level` is in the tree: "" for the
  // message, "2.1" for the first part of its second part.
  std::string PathTo(size_t level) const;

  // Which open boundary a line delimits, the innermost tried first: "--"
  // and the boundary start a part, with a further "--" they close the
  // multipart; blanks after either are transport padding (RFC 2046 5.1.1).
  // Case is ignored.
  DelimiterMatch Match(std::string_view line) const;

  // A delimiter of an outer multipart closes every multipart opened inside
  // it: keeps the boundaries up to `level`, and with a closing delimiter
  // removes that one too.
  void Unwind(const DelimiterMatch& match) {
    if (match.Kind == DelimiterKind::None || match.Level >= entries_.size()) return;
    entries_.resize(match.Kind == DelimiterKind::Close ? match.Level : match.Level + 1);
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace vellox
