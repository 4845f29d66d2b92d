#pragma once
// A plain-text body as HTML that shows it as written: the text escaped, its
// white space and line breaks kept (the document's style sets a monospace
// font and pre-wrap), web and mail addresses made links, and quoted lines
// set in nested quote blocks that draw a bar at the left. The ">" markers
// stay in the text, hidden, so that a copy of the text still has them.

#include <string>
#include <string_view>

namespace vellox {

// How the sender wrote the text: format=flowed (RFC 3676) lines ending in a
// space continue on the next line; with delsp=yes that space is not text.
struct PlainTextFormat {
  bool Flowed = false;
  bool DelSp = false;
};

// The CSS class names the document's style sheet gives these blocks.
inline constexpr std::string_view kPlainTextClass = "vx-plain";
inline constexpr std::string_view kQuoteClass = "vx-quote";
inline constexpr std::string_view kQuoteMarkerClass = "vx-qm";

// `text` is UTF-8 with CR LF (or LF) line ends. The result is one block.
std::string PlainTextHtml(std::string_view text, PlainTextFormat format = {});

// `text` escaped, with every http, https and mailto address in it made a
// link to itself. Punctuation that ends a sentence after an address, and a
// closing bracket that opens nowhere inside it, are not part of it.
std::string LinkedText(std::string_view text);

}  // namespace vellox
