#pragma once
// Reading a header block, a message's or a part's: the lines up to the empty
// line that ends it. A line that is no field ends it too: its sender left out
// the empty line (RFC 5322 2.2), and that line is the content's first.

#include <string>
#include <vector>

#include "mail/mime/line_reader.h"

namespace vellox {

enum class HeaderBlockOf {
  Message,  // may start with an mbox envelope line ("From sender date")
  Part,
};

struct HeaderBlock {
  // The lines as read, bytes unchanged; a folded field's continuation lines
  // follow it, starting with blanks. A parameter whose sender forgot to
  // indent it ("Content-Type: x/y;" then "name=a.zip") is kept as the
  // continuation it is, with one blank before it.
  std::vector<std::string> Lines;
  // The content started without the empty line: its first line is given
  // back to the reader.
  bool MissingSeparator = false;
  // The data ended inside the block.
  bool EndOfMessage = false;
};

HeaderBlock ReadHeaderBlock(LineReader& lines, HeaderBlockOf kind);

// The defect text for a block whose empty line is missing.
inline constexpr const char* kMissingSeparatorText =
    "no empty line after the header: the content starts at the first line that is no header "
    "field";

}  // namespace vellox
