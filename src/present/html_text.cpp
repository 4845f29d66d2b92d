#include "present/html_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vellox {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  size_t start = 0;
  for (size_t found = text.find(from); found != std::string_view::npos;
       found = text.find(from, start)) {
    result.append(text, start, found - start);
    result.append(to);
    start = found + from.size();
  }
  result.append(text, start);
  return result;
}

std::string HtmlEscape(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '"': result.append("&quot;"); break;
      case '&': result.append("&amp;"); break;
      case '<': result.append("&lt;"); break;
      case '>': result.append("&gt;"); break;
      default: result.push_back(c);
    }
  }
  return result;
}

std::string HtmlToText(std::string_view text) {
  // Text before the first tag is text too, so the scan starts outside a tag.
  std::string stripped;
  stripped.reserve(text.size());
  bool inText = true;
  for (char c : text) {
    if (c == '<') inText = false;
    if (inText) stripped.push_back(c);
    if (c == '>') inText = true;
  }

  // One pass per entity, in this order: "&amp;" comes after the character
  // entities so that an escaped one ("&amp;lt;") stays "&lt;".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kEntities{{
      {"&quot;", "\""},
      {"&apos;", "'"},
      {"&gt;", ">"},
      {"&lt;", "<"},
      {"&amp;", "&"},
      {"&nbsp;", " "},
  }};
  for (const auto& [entity, character] : kEntities) {
    if (stripped.find(entity) != std::string::npos)
      stripped = ReplaceAll(stripped, entity, character);
  }
  return stripped;
}

std::string TabsToSpaces(std::string_view text) {
  std::string result(text);
  std::replace(result.begin(), result.end(), '\t', ' ');
  return result;
}

std::string ListSeparatorsTo(std::string_view text, std::string_view separator) {
  return ReplaceAll(ReplaceAll(text, ", ", separator), ",", separator);
}

}  // namespace vellox
