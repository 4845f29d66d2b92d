#pragma once
// TextLines: the lines of a text part or of a message body. They are held
// as one text in which every line is followed by CR LF, the form the
// extraction joins them into anyway: a text of many megabytes is neither cut
// into a string per line nor joined again.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vellox {

class TextLines {
 public:
  TextLines() = default;
  TextLines(std::initializer_list<std::string_view> lines);

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();

  // Appends a line; a CR or LF inside it ends a line there too.
  void push_back(std::string_view line);
  std::string_view back() const;
  void pop_back();

  // Replaces the lines with those of `text`, cut at CR LF, CR or LF; a final
  // line end adds no empty line.
  void Assign(std::string_view text);

  // Every line followed by CR LF.
  const std::string& Joined() const { return joined_; }
  // The same, given away: the lines are empty afterwards.
  std::string TakeJoined();

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const std::string* text, size_t pos) : text_(text), pos_(pos) {}
    std::string_view operator*() const;
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& other) const { return pos_ == other.pos_; }

   private:
    const std::string* text_ = nullptr;
    size_t pos_ = 0;
  };
  const_iterator begin() const { return {&joined_, 0}; }
  const_iterator end() const { return {&joined_, joined_.size()}; }

  bool operator==(const TextLines& other) const { return joined_ == other.joined_; }
  friend bool operator==(const TextLines& lines, const std::vector<std::string>& list);

 private:
  std::string joined_;
  size_t count_ = 0;
};

// For test diagnostics: the lines as a braced list of quoted texts.
std::ostream& operator<<(std::ostream& os, const TextLines& lines);

}  // namespace vellox
