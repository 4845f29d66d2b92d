#include "present/plain_text_html.h"

#include <algorithm>
#include <vector>

#include "present/html_text.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

struct QuotedLine {
  size_t Depth = 0;
  std::string Marker;  // the quote characters as written, with the space after them
  std::string Text;
};

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = next;
  }
  return lines;
}

// "> > text", ">>text" and "> text": every ">" is a level; a single space
// between markers and after the last one belongs to the marker.
QuotedLine ReadQuotedLine(std::string_view line) {
  QuotedLine out;
  size_t at = 0;
  while (at < line.size() && line[at] == '>') {
    ++out.Depth;
    ++at;
    if (at + 1 < line.size() && line[at] == ' ' && line[at + 1] == '>') ++at;
  }
  if (out.Depth > 0 && at < line.size() && line[at] == ' ') ++at;
  out.Marker = std::string(line.substr(0, at));
  out.Text = std::string(line.substr(at));
  return out;
}

// RFC 3676 4.2 to 4.5: quote depth from the leading ">"s, one stuffed space
// removed, and soft line breaks (a trailing space, the signature separator
// excepted) joined with the next line of the same depth.
std::vector<QuotedLine> ReflowedLines(const std::vector<std::string_view>& lines, bool delSp) {
  std::vector<QuotedLine> out;
  bool continues = false;
  for (std::string_view line : lines) {
    size_t depth = 0;
    while (depth < line.size() && line[depth] == '>') ++depth;
    std::string_view content = line.substr(depth);
    if (!content.empty() && content.front() == ' ') content.remove_prefix(1);
    const bool signature = content == "-- ";
    const bool soft = !signature && !content.empty() && content.back() == ' ';
    if (soft && delSp) content.remove_suffix(1);
    if (continues && !out.empty() && out.back().Depth == depth) {
      out.back().Text += content;
    } else {
      QuotedLine next;
      next.Depth = depth;
      next.Marker = depth == 0 ? std::string() : std::string(depth, '>') + " ";
      next.Text = std::string(content);
      out.push_back(std::move(next));
    }
    continues = soft;
  }
  return out;
}

bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Characters an address does not hold as it is written in running text.
bool EndsAddress(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '"' || c == '`' ||
         c == 0x7F;
}

// The length of the address starting at `text[0]`, 0 when none starts there.
size_t AddressLength(std::string_view text) {
  size_t prefix = 0;
  for (const std::string_view scheme : {"https://", "http://", "mailto:"})
    if (StartsText(text, scheme)) prefix = scheme.size();
  if (prefix == 0) return 0;
  size_t end = prefix;
  while (end < text.size() && !EndsAddress(text[end])) ++end;
  // Trailing punctuation belongs to the sentence; a ")" or "]" closing a
  // bracket opened before the address too.
  while (end > prefix) {
    const char last = text[end - 1];
    if (std::string_view(".,;:!?'*").find(last) != std::string_view::npos) {
      --end;
      continue;
    }
    if (last == ')' || last == ']') {
      const char open = last == ')' ? '(' : '[';
      const std::string_view inside = text.substr(0, end);
      const auto opens = std::count(inside.begin(), inside.end(), open);
      const auto closes = std::count(inside.begin(), inside.end(), last);
      if (closes > opens) {
        --end;
        continue;
      }
    }
    break;
  }
  return end > prefix ? end : 0;
}

}  // namespace

std::string LinkedText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  size_t copied = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = AsciiLower(text[at]);
    if (c != 'h' && c != 'm') continue;
    if (at > 0 && IsWordCharacter(text[at - 1])) continue;
    const size_t length = AddressLength(text.substr(at));
    if (length == 0) continue;
    out += HtmlEscape(text.substr(copied, at - copied));
    const std::string address = HtmlEscape(text.substr(at, length));
    out += "<a href=\"" + address + "\">" + address + "</a>";
    at += length - 1;
    copied = at + 1;
  }
  out += HtmlEscape(text.substr(copied));
  return out;
}

std::string PlainTextHtml(std::string_view text, PlainTextFormat format) {
  const std::vector<std::string_view> raw = SplitLines(text);
  std::vector<QuotedLine> lines;
  if (format.Flowed) {
    lines = ReflowedLines(raw, format.DelSp);
  } else {
    lines.reserve(raw.size());
    for (std::string_view line : raw) lines.push_back(ReadQuotedLine(line));
  }

  const std::string open = "<blockquote class=\"" + std::string(kQuoteClass) + "\">";
  std::string out = "<div class=\"" + std::string(kPlainTextClass) + "\">";
  size_t depth = 0;
  for (const QuotedLine& line : lines) {
    // Each level of a quote is a block of its own: the line breaks between
    // blocks are the blocks' edges, so the line before a change of level
    // loses its own.
    if (line.Depth != depth && !out.empty() && out.back() == '\n') out.pop_back();
    for (; depth < line.Depth; ++depth) out += open;
    for (; depth > line.Depth; --depth) out += "</blockquote>";
    if (!line.Marker.empty())
      out += "<span class=\"" + std::string(kQuoteMarkerClass) + "\">" + HtmlEscape(line.Marker) +
             "</span>";
    out += LinkedText(line.Text);
    out += '\n';
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  for (; depth > 0; --depth) out += "</blockquote>";
  out += "</div>";
  return out;
}

}  // namespace vellox
