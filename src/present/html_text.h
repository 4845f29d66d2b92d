#pragma once
// Small text transforms between plain text and HTML, for the message view,
// the print header and the batch export. They work on bytes: the characters
// they touch are ASCII, so UTF-8 text passes through intact.

#include <string>
#include <string_view>

namespace vellox {

// Escapes ", &, < and > as entities; apostrophes are left alone.
std::string HtmlEscape(std::string_view text);

// The text of an HTML document: tags (each up to the first ">" outside its
// quoted attribute values) and comments are dropped, and so are the style,
// script and title elements with what they hold; every character reference
// (named or numeric) is decoded once, a no-break space to a plain space. A
// "<" that starts no tag ("a < b") is text.
// The head shows nothing, but as in a browser it holds only its own
// elements (meta, link, style, noscript...) and blank text: the first other
// element or text closes it, and what follows shows even when a body start
// tag comes later.
// A <br> and the start and end tags of block elements (p, div, li, tr,
// option, h1, table...) give one line break (CR LF), and a table cell's start
// tag a tab, between two pieces of text that no white space separates yet;
// other white space is kept as it stands.
std::string HtmlToText(std::string_view text);

// Every tab becomes a space.
std::string TabsToSpaces(std::string_view text);

// Every non-overlapping occurrence of `from`, left to right, becomes `to`;
// the replacement is not scanned again. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace vellox
