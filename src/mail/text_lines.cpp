/*
 * Keeps TextLines as one string in which each line is followed by CR LF, plus a count of lines.
 * Every way of adding lines cuts at CR LF, lone CR and lone LF, so the string holds exactly count_
 * CR LF pairs and no other CR or LF. back, pop_back and the iterator depend on this: they find
 * line boundaries by searching for CR LF.
 */
#include "mail/text_lines.h"

#include <algorithm>
#include <cstring>

namespace vellox {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

TextLines::TextLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) push_back(line);
}

void TextLines::clear() {
  joined_.clear();
  count_ = 0;
}

void TextLines::push_back(std::string_view line) {
  // Appending a line end before Assign makes a line end already at the text's end end one more
  // line, so push_back("a\n") adds the lines "a" and "".
  if (line.find_first_of("\r\n") != std::string_view::npos) {
    // Cut it as Assign cuts a text; a line end at its end still ends a line.
    std::string whole(line);
    whole += kLineEnd;
    TextLines more;
    more.Assign(whole);
    joined_ += more.joined_;
    count_ += more.count_;
    return;
  }
  joined_.append(line);
  joined_.append(kLineEnd);
  ++count_;
}

std::string_view TextLines::back() const {
  if (count_ == 0) return {};
  // Drops the final CR LF and searches back for the one before it; everything after that is the
  // last line.
  const std::string_view text(joined_.data(), joined_.size() - kLineEnd.size());
  const size_t previous = text.rfind(kLineEnd);
  return previous == std::string_view::npos ? text : text.substr(previous + kLineEnd.size());
}

void TextLines::pop_back() {
  if (count_ == 0) return;
  // Cuts off the last line together with its CR LF; an empty TextLines is left as it is.
  joined_.resize(joined_.size() - back().size() - kLineEnd.size());
  --count_;
}

void TextLines::Assign(std::string_view text) {
  clear();
  joined_.reserve(text.size() + kLineEnd.size());
  // Find the next LF and the next CR with memchr, refreshing each only once
  // it has been passed; lines that already end in CR LF are copied with it.
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* nextLF = nullptr;
  const char* nextCR = nullptr;
  auto find = [end](const char* from, char c) {
    const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
  };
  while (p < end) {
    // Each memchr result is reused until p has passed it, so a text with many LFs and no CR is
    // scanned for CR only once.
    if (!nextLF || nextLF < p) nextLF = find(p, '\n');
    if (!nextCR || nextCR < p) nextCR = find(p, '\r');
    const char* eol = std::min(nextLF, nextCR);
    ++count_;
    // A line already ending in CR LF is copied with its ending in one append.
    if (eol + 1 < end && eol[0] == '\r' && eol[1] == '\n') {
      joined_.append(p, eol + 2);
      p = eol + 2;
      continue;
    }
    joined_.append(p, eol);
    joined_.append(kLineEnd);
    // A last line without a line end still gets CR LF; a text ending in a line end stops the loop
    // at end, adding no empty line, and an empty text gives no lines.
    if (eol == end) break;
    p = eol + 1;
  }
}

std::string TextLines::TakeJoined() {
  // clear is still needed after the move, to reset the count as well.
  std::string text = std::move(joined_);
  clear();
  return text;
}

std::string_view TextLines::const_iterator::operator*() const {
  const size_t end = text_->find(kLineEnd, pos_);
  return std::string_view(*text_).substr(pos_, end - pos_);
}

TextLines::const_iterator& TextLines::const_iterator::operator++() {
  pos_ = text_->find(kLineEnd, pos_) + kLineEnd.size();
  return *this;
}

bool operator==(const TextLines& lines, const std::vector<std::string>& list) {
  if (lines.size() != list.size()) return false;
  return std::equal(list.begin(), list.end(), lines.begin());
}

std::ostream& operator<<(std::ostream& os, const TextLines& lines) {
  os << "{";
  const char* separator = " ";
  for (std::string_view line : lines) {
    os << separator << '"' << line << '"';
    separator = ", ";
  }
  return os << " }";
}

}  // namespace vellox
