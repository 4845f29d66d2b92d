#include "viewer/csv_record_end.h"

#include <cstring>

namespace vellox {

void CsvRecordEnd::Feed(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    if (state_ == State::Quoted) {
      // Most of a record is quoted text: skip to the next quote at once.
      const void* quote = std::memchr(p, '"', static_cast<size_t>(end - p));
      if (quote == nullptr) return;
      p = static_cast<const char*>(quote) + 1;
      state_ = State::QuoteInQuoted;
      continue;
    }
    const char c = *p++;
    const bool lineBreak = c == '\r' || c == '\n';
    switch (state_) {
      case State::RecordStart:
      case State::FieldStart:
      // After a quote in quoted text: a second quote was a doubled one and the
      // text goes on; anything else follows a closed field, as at its start.
      case State::QuoteInQuoted:
        state_ = c == '"' ? State::Quoted
                 : c == ';' ? State::FieldStart
                 : lineBreak ? State::RecordStart
                             : State::Unquoted;
        break;
      case State::Unquoted:
        if (c == ';') state_ = State::FieldStart;
        else if (lineBreak) state_ = State::RecordStart;
        break;
      case State::Quoted:
        break;
    }
  }
}

std::string_view CsvRecordEnd::Closer() const {
  switch (state_) {
    case State::RecordStart: return {};
    case State::Quoted: return "\"\r\n";
    default: return "\r\n";
  }
}

}  // namespace vellox
