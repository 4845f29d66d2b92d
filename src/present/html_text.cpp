#include "present/html_text.h"

#include <algorithm>
#include <string>

#include "present/html_entities.h"
#include "shared/text_util.h"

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

namespace {

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where the text of a tag starting with "<" + `name` that holds no text for
// the reader ends; npos when the tag is not one of those.
size_t EndOfElementWithoutText(std::string_view text, std::string_view name, size_t afterTag) {
  for (std::string_view skipped : {"script", "style", "title"}) {
    if (!SameText(name, skipped)) continue;
    const std::string closing = "</" + std::string(skipped);
    const size_t at = FindText(text, closing, afterTag);
    if (at == std::string_view::npos) return text.size();  // the rest is its content
    const size_t close = text.find('>', at);
    return close == std::string_view::npos ? text.size() : close + 1;
  }
  if (SameText(name, "head")) {
    // The head ends at its end tag, or where the body starts without one.
    const size_t end = FindText(text, "</head", afterTag);
    const size_t body = FindText(text, "<body", afterTag);
    if (end != std::string_view::npos && (body == std::string_view::npos || end < body)) {
      const size_t close = text.find('>', end);
      return close == std::string_view::npos ? text.size() : close + 1;
    }
    return body;  // npos without a body: only the elements inside are skipped
  }
  return std::string_view::npos;
}

}  // namespace

std::string HtmlToText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::string reference;
  size_t i = 0;
  while (i < text.size()) {
    const size_t special = text.find_first_of("<&", i);
    if (special == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, special - i));
    i = special;
    if (text[i] == '&') {
      reference.clear();
      const size_t used = DecodeCharacterReference(text.substr(i), reference);
      if (used == 0) {
        out += '&';
        ++i;
        continue;
      }
      // A no-break space is an ordinary space in plain text.
      out += reference == "\xC2\xA0" ? std::string(" ") : reference;
      i += used;
      continue;
    }
    if (text.substr(i).starts_with("<!--")) {
      const size_t end = text.find("-->", i + 4);
      i = end == std::string_view::npos ? text.size() : end + 3;
      continue;
    }
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (!IsAsciiAlpha(next) && next != '/' && next != '!' && next != '?') {
      out += '<';  // not a tag: "a < b"
      ++i;
      continue;
    }
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) break;  // an unclosed tag ends the text
    size_t nameEnd = i + 1;
    while (nameEnd < text.size() && (IsAsciiAlpha(text[nameEnd]) || (text[nameEnd] >= '0' && text[nameEnd] <= '9')))
      ++nameEnd;
    const size_t skipTo = EndOfElementWithoutText(text, text.substr(i + 1, nameEnd - i - 1), close + 1);
    i = skipTo == std::string_view::npos ? close + 1 : skipTo;
  }
  return out;
}

std::string TabsToSpaces(std::string_view text) {
  std::string result(text);
  std::replace(result.begin(), result.end(), '\t', ' ');
  return result;
}

}  // namespace vellox
