/*
 * Reads header lines from a LineReader up to the blank line or the end of the message, keeping
 * each field and continuation line as its own entry. A line that fits no field rule is indented
 * onto the previous field when it looks like a forgotten parameter; otherwise MissingSeparator is
 * set and the line is put back for the body.
 */
#include "mail/header_block.h"

#include <cctype>
#include <utility>

#include "mail/message.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

std::string_view DropLeadingBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

// `name=value`: a parameter whose sender forgot to indent it.
bool LooksLikeParameter(std::string_view line) {
  const size_t equals = line.find('=');
  // With "=" first there is no name before it, so the line is no parameter.
  if (equals == 0 || equals == std::string_view::npos) return false;
  for (const char c : TrimRight(line.substr(0, equals)))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '*' && c != '_') return false;
  return true;
}

bool IsEnvelopeLine(std::string_view line) {
  return line.starts_with("From ") || line.starts_with(">From ");
}

}  // namespace

HeaderBlock ReadHeaderBlock(LineReader& lines, HeaderBlockOf kind) {
  HeaderBlock block;
  for (;;) {
    MessageLine line = lines.ReadMessageLine();
    if (line.EndOfMessage) {
      block.EndOfMessage = true;
      return block;
    }
    // The blank separator line is consumed here and not kept in the block.
    if (line.Text.empty()) return block;
    const bool continuation = line.Text[0] == ' ' || line.Text[0] == '\t';
    // A first line that starts with blanks is still read as a field.
    const bool field = continuation ? !block.Lines.empty() ||
                                          IsHeaderFieldLine(DropLeadingBlanks(line.Text))
                                    : IsHeaderFieldLine(line.Text);
    if (field || (kind == HeaderBlockOf::Message && block.Lines.empty() &&
                  IsEnvelopeLine(line.Text))) {
      block.Lines.push_back(std::move(line.Text));
      continue;
    }
    if (!block.Lines.empty() &&
        (TrimRight(block.Lines.back()).ends_with(';') || LooksLikeParameter(line.Text))) {
      // The added leading space makes this line read as folded onto the previous field, e.g.
      // "charset=utf-8" after "Content-Type: text/plain;".
      block.Lines.push_back(' ' + line.Text);
      continue;
    }
    block.MissingSeparator = true;
    // The body reader gets this line first.
    lines.PutBack(std::move(line));
    return block;
  }
}

}  // namespace vellox
