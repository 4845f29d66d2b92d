#include "present/html_text.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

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

// CR counts too: the text is not normalised to LF first.
bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// One past the ">" that ends the start or end tag whose name ends at
// `nameEnd`; npos when the text ends first. A ">" inside a quoted attribute
// value is part of the value. A quote opens a value only right after "=" (and
// any spaces): anywhere else it is an ordinary character, so a stray
// apostrophe in a name or an unquoted value cannot swallow the text after
// the tag.
size_t EndOfTag(std::string_view text, size_t nameEnd) {
  enum class At { BeforeName, Name, AfterName, BeforeValue, UnquotedValue };
  At at = At::BeforeName;
  for (size_t i = nameEnd; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '>') return i + 1;  // in every state, even before a value: "<a x=>"
    switch (at) {
      case At::BeforeName:
        if (!IsHtmlSpace(c) && c != '/') at = At::Name;  // even "=": it starts a name here
        break;
      case At::Name:
        if (IsHtmlSpace(c)) at = At::AfterName;
        else if (c == '/') at = At::BeforeName;
        else if (c == '=') at = At::BeforeValue;
        break;
      case At::AfterName:
        if (c == '=') at = At::BeforeValue;
        else if (c == '/') at = At::BeforeName;
        else if (!IsHtmlSpace(c)) at = At::Name;
        break;
      case At::BeforeValue:
        if (c == '"' || c == '\'') {
          i = text.find(c, i + 1);
          if (i == std::string_view::npos) return i;
          at = At::BeforeName;
        } else if (!IsHtmlSpace(c)) {
          at = At::UnquotedValue;
        }
        break;
      case At::UnquotedValue:
        if (IsHtmlSpace(c)) at = At::BeforeName;
        break;
    }
  }
  return std::string_view::npos;
}

bool IsAnyOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view candidate : names)
    if (SameText(name, candidate)) return true;
  return false;
}

// A line break, and the elements a browser lays out as blocks (lists, table
// rows, headings, a list box and its options...): their start and end tags
// stand between lines. The html and body elements frame the whole text, and
// table cells sit side by side, so they are not among them.
bool BreaksLine(std::string_view name) {
  return IsAnyOf(name, {
      "address", "article", "aside", "blockquote", "br", "caption", "center", "dd", "details",
      "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
      "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "hr", "legend", "li", "listing",
      "main", "menu", "nav", "ol", "option", "p", "plaintext", "pre", "search", "section",
      "select", "summary", "table", "tbody", "tfoot", "thead", "tr", "ul", "xmp"});
}

bool IsTableCell(std::string_view name) { return SameText(name, "td") || SameText(name, "th"); }

// Follows the head element through the document. What the head holds shows
// nothing, but only its own elements (and blank text) keep it open: a
// browser closes it at the first text or element that cannot be in it, and
// shows that from there on, even when a body start tag comes later.
class HeadTracker {
 public:
  bool IsOpen() const { return state_ == State::Open; }

  void SeeTag(std::string_view name, bool isEndTag) {
    if (state_ == State::Closed || name.empty()) return;  // "<!doctype>", "<?xml?>"
    if (isEndTag) {
      // Other end tags before the body are ignored.
      if (IsAnyOf(name, {"head", "body", "html", "br"})) state_ = State::Closed;
      return;
    }
    // Once text or the body has started, a head start tag opens nothing.
    if (state_ == State::NotOpened && SameText(name, "head")) state_ = State::Open;
    else if (!BelongsInHead(name)) state_ = State::Closed;
  }

  // The part of `text` that shows: in the head, blank text shows nothing and
  // the first other character closes it.
  std::string_view Visible(std::string_view text) {
    if (state_ == State::Closed) return text;
    size_t start = 0;
    while (start < text.size() && IsHtmlSpace(text[start])) ++start;
    if (start == text.size()) return state_ == State::Open ? std::string_view() : text;
    const bool wasOpen = IsOpen();
    state_ = State::Closed;
    return wasOpen ? text.substr(start) : text;
  }

 private:
  enum class State { NotOpened, Open, Closed };

  static bool BelongsInHead(std::string_view name) {
    return IsAnyOf(name, {"base", "basefont", "bgsound", "head", "html", "link", "meta",
                          "noframes", "noscript", "script", "style", "template", "title"});
  }

  State state_ = State::NotOpened;
};

// Where the text of an element that holds no text for the reader ends, given
// the end of its start tag; npos when `name` is not one of those. In the head,
// the noscript, noframes and template elements hold none either.
size_t EndOfElementWithoutText(std::string_view text, std::string_view name, size_t afterTag,
                               bool inHead) {
  const bool withoutText = IsAnyOf(name, {"script", "style", "title"}) ||
                           (inHead && IsAnyOf(name, {"noscript", "noframes", "template"}));
  if (!withoutText) return std::string_view::npos;
  const std::string closing = "</" + std::string(name);
  const size_t at = FindText(text, closing, afterTag);
  if (at == std::string_view::npos) return text.size();  // the rest is its content
  const size_t close = text.find('>', at);
  return close == std::string_view::npos ? text.size() : close + 1;
}

// The text being written, with the separators tags ask for. A separator
// stands only between two pieces of text that no white space separates yet:
// one that the HTML already has would double it, and none is wanted before
// the first text or after the last.
class TextWriter {
 public:
  explicit TextWriter(size_t capacity) { out_.reserve(capacity); }

  void BreakLine() { breakPending_ = true; }
  // A table cell after another one in its row; a line break wins over it.
  void SeparateCell() { cellPending_ = true; }

  void Append(std::string_view piece) {
    if (piece.empty()) return;
    if (!out_.empty() && !IsHtmlSpace(out_.back()) && !IsHtmlSpace(piece.front())) {
      if (breakPending_) out_ += "\r\n";
      else if (cellPending_) out_ += '\t';
    }
    breakPending_ = cellPending_ = false;
    out_.append(piece);
  }

  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  // Set by a tag, until the next text.
  bool breakPending_ = false;
  bool cellPending_ = false;
};

// The next "<" or "&" of a text, found with one memchr per character kind:
// each is looked for again only once the reading has passed it, so the text
// is scanned once for each, however many tags and references it holds.
class MarkupFinder {
 public:
  explicit MarkupFinder(std::string_view text)
      : text_(text), nextTag_(Find('<', 0)), nextReference_(Find('&', 0)) {}

  // The first "<" or "&" at or after `from`; npos when there is none.
  size_t Next(size_t from) {
    if (nextTag_ < from) nextTag_ = Find('<', from);
    if (nextReference_ < from) nextReference_ = Find('&', from);
    return std::min(nextTag_, nextReference_);
  }

 private:
  size_t Find(char c, size_t from) const {
    if (from >= text_.size()) return std::string_view::npos;
    const void* hit = std::memchr(text_.data() + from, c, text_.size() - from);
    return hit == nullptr ? std::string_view::npos
                          : static_cast<size_t>(static_cast<const char*>(hit) - text_.data());
  }

  std::string_view text_;
  size_t nextTag_;
  size_t nextReference_;
};

}  // namespace

std::string HtmlToText(std::string_view text) {
  TextWriter out(text.size());
  HeadTracker head;
  MarkupFinder markup(text);
  auto append = [&](std::string_view piece) { out.Append(head.Visible(piece)); };
  std::string reference;
  size_t i = 0;
  while (i < text.size()) {
    const size_t special = markup.Next(i);
    if (special == std::string_view::npos) {
      append(text.substr(i));
      break;
    }
    append(text.substr(i, special - i));
    i = special;
    if (text[i] == '&') {
      reference.clear();
      const size_t used = DecodeCharacterReference(text.substr(i), reference);
      if (used == 0) {
        append("&");
        ++i;
        continue;
      }
      // A no-break space is an ordinary space in plain text, but it is not
      // blank to the head: the test goes first.
      const std::string_view visible = head.Visible(reference);
      out.Append(visible == "\xC2\xA0" ? std::string_view(" ") : visible);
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
      append("<");  // not a tag: "a < b"
      ++i;
      continue;
    }
    const bool isEndTag = next == '/';
    const size_t nameStart = i + (isEndTag ? 2 : 1);
    size_t tagEnd = std::string_view::npos;
    std::string_view name;
    if (nameStart < text.size() && IsAsciiAlpha(text[nameStart])) {
      size_t nameEnd = nameStart;
      while (nameEnd < text.size() && !IsHtmlSpace(text[nameEnd]) && text[nameEnd] != '/' &&
             text[nameEnd] != '>')
        ++nameEnd;
      name = text.substr(nameStart, nameEnd - nameStart);
      tagEnd = EndOfTag(text, nameEnd);
    } else if (const size_t close = text.find('>', i + 1); close != std::string_view::npos) {
      tagEnd = close + 1;  // "<!...>", "<?...>", "</ ...>": no attributes, the first ">" ends them
    }
    if (tagEnd == std::string_view::npos) break;  // an unclosed tag ends the text
    head.SeeTag(name, isEndTag);
    if (BreaksLine(name)) out.BreakLine();
    if (!isEndTag && IsTableCell(name)) out.SeparateCell();
    const size_t skipTo = isEndTag ? std::string_view::npos
                                   : EndOfElementWithoutText(text, name, tagEnd, head.IsOpen());
    i = skipTo == std::string_view::npos ? tagEnd : skipTo;
  }
  return out.Take();
}

std::string TabsToSpaces(std::string_view text) {
  std::string result(text);
  std::replace(result.begin(), result.end(), '\t', ' ');
  return result;
}

}  // namespace vellox
