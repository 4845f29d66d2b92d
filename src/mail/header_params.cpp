#include "mail/header_params.h"

#include <map>

#include "mail/text_encoding.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

bool IsControlOrSpace(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7F;
}

std::string_view DropLeadingBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Reads a quoted value at the start of `rest` (which begins with a double
// quote) and leaves `rest` after the next ";". An unclosed quote gives "".
std::string FetchQuotedValue(std::string_view& rest) {
  std::string value;
  size_t i = 1;
  bool closed = false;
  for (; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\\' && i + 1 < rest.size()) {
      value += rest[++i];
    } else if (c == '"') {
      closed = true;
      ++i;
      break;
    } else {
      value += c;
    }
  }
  const size_t semi = rest.find(';', closed ? i : 1);
  rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  return closed ? value : std::string();
}

// RFC 2231: "name*", or "name*<n>" / "name*<n>*" continuation sections.
struct ExtendedSection {
  int index = -1;     // -1: the single "name*" form
  bool encoded = false;
};

bool ParseExtendedName(std::string_view pairName, std::string_view name, ExtendedSection& out) {
  if (pairName.size() <= name.size() || !StartsText(pairName, name) ||
      pairName[name.size()] != '*')
    return false;
  std::string_view tail = pairName.substr(name.size() + 1);
  if (tail.empty()) {
    out = {-1, true};
    return true;
  }
  bool encoded = false;
  if (tail.back() == '*') {
    encoded = true;
    tail.remove_suffix(1);
  }
  if (tail.empty() || tail.size() > 3) return false;
  int index = 0;
  for (char c : tail) {
    if (c < '0' || c > '9') return false;
    index = index * 10 + (c - '0');
  }
  out = {index, encoded};
  return true;
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// The decoded value of the RFC 2231 form of `name`; found = false when the
// parameter is not written in that form.
std::string ExtendedParam(const HeaderParamList& pairs, std::string_view name, bool& found) {
  std::map<int, std::pair<std::string, bool>> sections;
  for (const auto& p : pairs) {
    ExtendedSection s;
    if (ParseExtendedName(p.Name, name, s) && !sections.count(s.index))
      sections[s.index] = {p.Value, s.encoded};
  }
  found = !sections.empty();
  if (!found) return {};

  std::string charset, bytes;
  auto first = sections.begin();
  if (first->first > 0) {  // no section 0: nothing usable
    found = false;
    return {};
  }
  int expected = first->first;
  for (const auto& [index, section] : sections) {
    if (index != expected) break;  // continuations stop at the first gap
    ++expected;
    std::string_view text = section.first;
    if (section.second && index == first->first) {
      // charset'language'value; a value without the quotes is taken whole.
      const size_t q1 = text.find('\'');
      const size_t q2 = q1 == std::string_view::npos ? q1 : text.find('\'', q1 + 1);
      if (q2 != std::string_view::npos) {
        charset = text.substr(0, q1);
        text = text.substr(q2 + 1);
      }
    }
    bytes += section.second ? PercentDecode(text) : std::string(text);
  }
  return CharsetToUtf8(charset, bytes);
}

}  // namespace

std::string HeaderMainValue(std::string_view value) {
  return std::string(Trim(value.substr(0, value.find(';'))));
}

HeaderParamList SplitHeaderParams(std::string_view value) {
  HeaderParamList pairs;
  const size_t semi = value.find(';');
  if (semi == std::string_view::npos) return pairs;
  std::string_view rest = value.substr(semi + 1);
  while (!rest.empty()) {
    rest = TrimLeft(rest);
    if (rest.empty()) break;
    // An empty parameter (";;") or a name without "=" is skipped; it must
    // not swallow the parameters after it.
    const size_t stop = rest.find_first_of("=;");
    if (stop == std::string_view::npos || rest[stop] == ';') {
      rest = stop == std::string_view::npos ? std::string_view() : rest.substr(stop + 1);
      continue;
    }
    std::string name(Trim(rest.substr(0, stop)));
    rest = DropLeadingBlanks(rest.substr(stop + 1));
    std::string v;
    if (!rest.empty() && rest.front() == '"') {
      v = FetchQuotedValue(rest);
    } else {
      // An unquoted value runs to a blank, control character, quote or ";".
      // Separators such as "=" and "/" stay inside: many mailers write
      // boundary=----=_Part_1 or type=text/html without quotes.
      size_t end = 0;
      while (end < rest.size() && !IsControlOrSpace(rest[end]) && rest[end] != ';' &&
             rest[end] != '"')
        ++end;
      v = rest.substr(0, end);
      rest = rest.substr(end);
      if (!rest.empty() && rest.front() == ';') rest.remove_prefix(1);
    }
    if (!name.empty() && !v.empty()) pairs.push_back({std::move(name), std::move(v)});
  }
  return pairs;
}

std::string HeaderParam(const HeaderParamList& pairs, std::string_view name) {
  bool extended = false;
  std::string decoded = ExtendedParam(pairs, name, extended);
  if (extended) return decoded;
  for (const auto& p : pairs)
    if (SameText(p.Name, name)) return p.Value;
  return {};
}

bool MediaTypeIs(std::string_view type, std::string_view wanted) {
  if (wanted.find('/') == std::string_view::npos)
    return type.size() > wanted.size() && StartsText(type, wanted) && type[wanted.size()] == '/';
  return SameText(type, wanted);
}

bool IsIdentityTransferEncoding(std::string_view encoding) {
  return SameText(encoding, "7bit") || SameText(encoding, "8bit") || SameText(encoding, "binary");
}

std::string EnsureAngleBrackets(std::string_view text) {
  if (text.empty()) return {};
  std::string out(text);
  if (out.front() != '<') out.insert(out.begin(), '<');
  if (out.back() != '>') out += '>';
  return out;
}

std::vector<std::string> SplitCommaList(std::string_view text) {
  std::vector<std::string> items;
  size_t start = 0;
  int quotes = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '"') ++quotes;
    if (i == text.size() || (text[i] == ',' && quotes != 1)) {
      std::string_view item = Trim(text.substr(start, i - start));
      if (!item.empty()) items.emplace_back(item);
      start = i + 1;
      quotes = 0;
    }
  }
  return items;
}

}  // namespace vellox
