#pragma once
// Small text transforms between plain text and HTML, for the message view,
// the print header and the batch export. They work on bytes: the characters
// they touch are ASCII, so UTF-8 text passes through intact.

#include <string>
#include <string_view>

namespace vellox {

// Escapes ", &, < and > as entities; apostrophes are left alone.
std::string HtmlEscape(std::string_view text);

// Drops tags with their brackets and decodes &quot; &apos; &gt; &lt; &amp;
// and &nbsp; (to a plain space), each in turn, so "&amp;lt;" gives "&lt;".
// Element content, including that of style and script, is kept as text.
std::string HtmlToText(std::string_view text);

// Every tab becomes a space.
std::string TabsToSpaces(std::string_view text);

// Every ", " and then every remaining "," becomes `separator`.
std::string ListSeparatorsTo(std::string_view text, std::string_view separator);

// Every non-overlapping occurrence of `from`, left to right, becomes `to`;
// the replacement is not scanned again. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace vellox
