/*
 * Finds header values among the raw stored lines and unfolds them. IndexOfHeader compares the text
 * before the first colon, right-trimmed, against a name, ignoring case. EndOfHeader then walks on
 * over the lines that begin with a space or tab, and ValueAt trims each piece and joins the pieces
 * with single spaces. ValueViewOf avoids a copy for a header on one line by viewing the stored
 * line itself.
 */
#include "mail/header_list.h"

#include "shared/text_util.h"

namespace vellox {

namespace {

// An empty line is not a continuation, so it ends a folded header.
bool IsContinuation(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}


}  // namespace

std::string_view HeaderList::NameAt(size_t i) const {
  if (i >= lines_.size()) return {};
  std::string_view line = lines_[i];
  const size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
}

int HeaderList::IndexOfHeader(std::string_view name) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    // "Name :" is an old form still seen: blanks before the colon.
    if (lines_[i].find(':') != std::string::npos && SameText(TrimRight(NameAt(i)), name))
      return static_cast<int>(i);
  return -1;
}

size_t HeaderList::EndOfHeader(size_t i) const {
  ++i;
  while (i < lines_.size() && IsContinuation(lines_[i])) ++i;
  return i;
}

std::string HeaderList::ValueAt(int index, size_t* next) const {
  // An index of -1, as IndexOfHeader returns for a missing name, yields an empty value and sets
  // next to one past the list.
  if (index < 0 || static_cast<size_t>(index) >= lines_.size()) {
    if (next) *next = lines_.size();
    return {};
  }
  const size_t i = static_cast<size_t>(index);
  std::string_view first = lines_[i];
  const size_t colon = first.find(':');
  if (colon != std::string_view::npos) first.remove_prefix(colon + 1);
  const size_t end = EndOfHeader(i);
  // This is an upper bound: "Subject: a" folded with " b" reserves 2 + 1 + 2 = 5 bytes, and
  // trimming leaves "a b".
  size_t size = first.size();
  for (size_t j = i + 1; j < end; ++j) size += 1 + lines_[j].size();

  // Each line is trimmed and the non-empty ones are joined by one space.
  // Appending keeps this linear for a header folded over many lines.
  std::string value;
  value.reserve(size);
  auto append = [&value](std::string_view piece) {
    piece = Trim(piece);
    if (piece.empty()) return;
    if (!value.empty()) value += ' ';
    value += piece;
  };
  append(first);
  for (size_t j = i + 1; j < end; ++j) append(lines_[j]);
  if (next) *next = end;
  return value;
}

std::string_view HeaderList::ValueViewOf(std::string_view name, std::string& scratch) const {
  const int index = IndexOfHeader(name);
  if (index < 0) return {};
  const size_t i = static_cast<size_t>(index);
  // A folded value exists in no single stored line, so it has to be built in scratch.
  if (EndOfHeader(i) > i + 1) {
    scratch = ValueAt(index);
    return scratch;
  }
  std::string_view value = lines_[i];
  const size_t colon = value.find(':');
  if (colon != std::string_view::npos) value.remove_prefix(colon + 1);
  return Trim(value);
}

}  // namespace vellox
