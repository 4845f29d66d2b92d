#pragma once
// The batch export: one CSV record per message, its attachments moved into
// the attachment folder, and a dated account in the log.

#include <string>
#include <vector>

#include "present/extract_message.h"
#include "viewer/viewer_state.h"

namespace vellox {

enum class ExportOutcome {
  RecordWritten,   // the record is in the CSV file
  MessageMissing,  // FileName names no regular file: nothing exported
  NoCsvPath,       // no /exportCSV= value: nothing exported
  CsvFailed,       // an error stopped the CSV work (the log has its text)
  OpenFailed,      // the message could not be read (the log has the error)
};

struct ExportResult {
  ExportOutcome Outcome = ExportOutcome::RecordWritten;
  // What failed without stopping the run: attachments that could not be
  // moved, a log that could not be written; each with the system's error
  // text, for the batch run to tell on standard error.
  std::vector<std::string> Problems;
};

// The body a batch export records: the plain text unless it is blank, else
// the HTML reduced to text.
std::string BatchBody(const ExtractedMessage& message);

// The record for the message and the attachment names, CR LF line ends
// inside and at the end: eight quoted fields separated by ";" (From, To, Cc,
// Bcc, Subject, Date, the batch body, the names), address lists and
// attachment names with ";" between their items, tabs turned into spaces.
std::string CsvRecord(const ExtractedMessage& message,
                      const std::vector<std::string>& attachmentNames);

// Runs the export for state.FileName with state.ExportCsv, ExportAttachmentFolder and
// ExportLog. The attachments (files of the work folder, which goes after the
// run) are moved into the attachment folder: renamed within one file system,
// copied across. The record and the log lines are appended under a lock, so
// runs sharing these files in parallel lose nothing.
// When the record cannot be written, the attachments this run moved are
// removed again, so that a retry does not find them in the way. The log
// names each defect the reader found in the message.
ExportResult ExportMessageToCsv(const ViewerState& state, const ExtractedMessage& message);

// Logs a message that could not be opened (the start event and the error) and
// returns the outcome, with the error and a failed log write as problems.
ExportResult LogOpenFailure(const ViewerState& state, const std::string& error);

}  // namespace vellox
