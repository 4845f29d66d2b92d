#pragma once
// The readable body of an RTF document, as Outlook writes them. Outlook
// wraps an HTML body in RTF (\fromhtml1): the original HTML is given back.
// Any other RTF gives its text: paragraphs as lines, no formatting.

#include <string>
#include <string_view>

namespace vellox {

struct RtfBody {
  bool IsHtml = false;  // Text is the HTML the RTF was made from
  std::string Text;     // UTF-8, lines ending with CR LF
};

// Never throws (but std::bad_alloc): unknown words are skipped, an
// unbalanced group ends the document.
RtfBody ReadRtfBody(std::string_view rtf);

}  // namespace vellox
