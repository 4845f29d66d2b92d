#pragma once
// The batch export: one CSV record per message, its attachments moved into
// the attachment folder, and a dated account in the log.

#include <string>
#include <vector>

#include "viewer/viewer_state.h"

namespace vellox {

struct ExportTexts {
  std::string From;
  std::string To;
  std::string Cc;
  std::string Bcc;
  std::string Subject;
  std::string Date;
  std::string Body;
};

enum class ExportOutcome {
  RecordWritten,   // the record is in the CSV file
  MessageMissing,  // FileName names no file: nothing exported
  NoCsvPath,       // no /exportCSV= value: nothing exported
  CsvFailed,       // an error stopped the CSV work (the log has its text)
};

// The record for the texts and the attachment names, CR LF line ends inside
// and at the end: eight quoted fields separated by ";", address lists and
// attachment names with ";" between their items, tabs turned into spaces.
std::string CsvRecord(const ExportTexts& texts, const std::vector<std::string>& attachmentNames);

// Runs the export for state.FileName with state.ExportCsv, ExportAttachmentFolder and
// ExportLog. The attachments (files of the work folder, which goes after the
// run) are moved into the attachment folder: renamed within one file system,
// copied across. The record and the log lines are appended under a lock, so
// runs sharing these files in parallel lose nothing.
ExportOutcome ExportMessageToCsv(const ViewerState& state, const ExportTexts& texts,
                                 const std::vector<std::string>& attachments);

// Logs a message that could not be opened: the start event and the error.
void LogOpenFailure(const ViewerState& state, const std::string& error);

}  // namespace vellox
