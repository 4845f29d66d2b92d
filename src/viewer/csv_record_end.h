#pragma once
// Where a CSV reader stands after some text: at the start of a record, inside
// one, or inside a quoted field. Fields are separated by ";" and records by
// line breaks; a line break inside double quotes belongs to the field.

#include <string_view>

namespace vellox {

class CsvRecordEnd {
 public:
  // Reads on from where the text given so far left off; starts at a record.
  void Feed(std::string_view text);

  // What to append so that the text read ends a record: nothing at a record
  // start, a line break inside a record, a closing quote and a line break
  // inside a quoted field.
  std::string_view Closer() const;

 private:
  enum class State { RecordStart, FieldStart, Unquoted, Quoted, QuoteInQuoted };
  State state_ = State::RecordStart;
};

}  // namespace vellox
