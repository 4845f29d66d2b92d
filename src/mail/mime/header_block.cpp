#include "mail/mime/header_block.h"

#include <cctype>
#include <utility>

#include "mail/message.h"
#include "mail/utf8_text.h"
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
  if (equals == 0 || equals == std::string_view::npos) return false;
  for (const char c : TrimRight(line.substr(0, equals)))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '*' && c != '_') return false;
  return true;
}

// How many stray lines a header block may hold before a field.
constexpr size_t kStrayLinesLookedPast = 16;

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
    if (line.Text.empty()) return block;
    // A file saved with a byte-order mark: the mark is no part of the field.
    if (kind == HeaderBlockOf::Message && block.Lines.empty() && line.Text.starts_with(kUtf8ByteOrderMark))
      line.Text.erase(0, kUtf8ByteOrderMark.size());
    const bool continuation = line.Text[0] == ' ' || line.Text[0] == '\t';
    // A first line that starts with blanks is still read as a field; a
    // message's may hold anything (a line of blanks is often seen there):
    // it continues no field, and lookups pass it by.
    const bool field = continuation ? !block.Lines.empty() || kind == HeaderBlockOf::Message ||
                                          IsHeaderFieldLine(DropLeadingBlanks(line.Text))
                                    : IsHeaderFieldLine(line.Text);
    if (field || (kind == HeaderBlockOf::Message && block.Lines.empty() &&
                  IsEnvelopeLine(line.Text))) {
      block.Lines.push_back(std::move(line.Text));
      continue;
    }
    if (!block.Lines.empty() &&
        (TrimRight(block.Lines.back()).ends_with(';') || LooksLikeParameter(line.Text))) {
      block.Lines.push_back(' ' + line.Text);
      continue;
    }
    // Stray lines between two fields (continuations that lost their
    // indent, a relay's garbage) are noise in the block: lookups pass them
    // by. Only text that no field follows soon is the content.
    std::vector<MessageLine> run;
    run.push_back(std::move(line));
    bool fieldFollows = false;
    while (!block.Lines.empty() && run.size() <= kStrayLinesLookedPast) {
      MessageLine next = lines.ReadMessageLine();
      if (next.EndOfMessage) break;
      const bool isField = IsHeaderFieldLine(next.Text);
      const bool isEmpty = next.Text.empty();
      run.push_back(std::move(next));
      if (isEmpty) break;
      if (isField) {
        fieldFollows = true;
        break;
      }
    }
    if (fieldFollows) {
      lines.PutBack(std::move(run.back()));
      run.pop_back();
      for (MessageLine& stray : run) block.Lines.push_back(std::move(stray.Text));
      continue;
    }
    for (auto it = run.rbegin(); it != run.rend(); ++it) lines.PutBack(std::move(*it));
    block.MissingSeparator = true;
    return block;
  }
}

}  // namespace vellox
