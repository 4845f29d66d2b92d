#pragma once
// Adding lines to a file that other runs may be adding to at the same time.

#include <string>
#include <string_view>

namespace vellox {

// Appends `lines` (already ending with CR LF) to the file, creating it and
// its missing parent folders. The file is held under an exclusive flock while
// it is inspected and written, so concurrent appends never interleave or get
// lost. When the file holds text that does not end with a line break, a CR LF
// goes first, so the new lines start on a line of their own. What is already
// there is never rewritten; a write that fails part-way is cut back off.
// Throws std::system_error with the path in its text.
void AppendLinesLocked(const std::string& path, std::string_view lines);

// Appends one CSV record, or several whole ones, ending with CR LF, as
// AppendLinesLocked does, after closing a record that a killed run left
// unfinished (with a quote when it stopped inside a quoted field, and a line
// break), so that this record and the ones after it read back as records of
// their own. While the record is written, a note in `noteFolder` (a private
// folder of this user; "" for none) tells where it starts, so the next run
// knows where an unfinished record begins; without a note, a file that does
// not end with a line break is read from its start to find out. Throws as
// AppendLinesLocked does.
void AppendCsvRecordLocked(const std::string& path, std::string_view record,
                           const std::string& noteFolder);

// Appends JSON Lines (each object on one line ending with "\n") as
// AppendLinesLocked does. A last line without its line break is what a
// killed run left unfinished: it is cut off first, so that every line of the
// file reads as a whole object. Throws as AppendLinesLocked does.
void AppendJsonLinesLocked(const std::string& path, std::string_view lines);

// For tests: a function called after each piece of a record is written
// (records longer than 64 KiB are written in several), so that a test can
// kill the process in the middle of a record. nullptr removes it.
void SetRecordPieceHookForTests(void (*hook)());

}  // namespace vellox
