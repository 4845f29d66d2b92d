#pragma once
// The boundaries of the open multiparts, innermost on top, each with the
// index of the part that opened it (-1 for the message).

#include <string>
#include <vector>

namespace vellox {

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

 private:
  struct Entry {
    std::string boundary;
    int parent;
  };
  std::vector<Entry> entries_;
};

}  // namespace vellox
