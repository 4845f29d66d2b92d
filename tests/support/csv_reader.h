#pragma once
// Reads CSV text as common CSV readers do (fields separated by ";", double
// quotes around a field, "" for a quote inside one, line breaks inside quotes
// belonging to the field), to check what a user's tools will see.

#include <string>
#include <string_view>
#include <vector>

namespace vellox::testing {

using CsvRecords = std::vector<std::vector<std::string>>;

inline CsvRecords ReadCsv(std::string_view text) {
  CsvRecords records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;     // inside a quoted field
  bool inRecord = false;   // something of the current record was read
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == '"' && field.empty()) {
      quoted = inRecord = true;
    } else if (c == ';') {
      record.push_back(std::move(field));
      field.clear();
      inRecord = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (inRecord || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
      }
      field.clear();
      record.clear();
      inRecord = false;
    } else {
      field += c;
      inRecord = true;
    }
  }
  if (inRecord || !field.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace vellox::testing
