#pragma once
// The batch export: one CSV record per message, its attachments moved into
// the attachment folder, and a dated account in the log.

#include <string>
#include <vector>

#include "present/extract_message.h"
#include "viewer/attachment_move.h"
#include "viewer/batch_log.h"
#include "viewer/viewer_state.h"

namespace vellox {

enum class ExportOutcome {
  RecordWritten,   // the record is in the CSV file
  MessageMissing,  // FileName names no regular file: nothing exported
  NoCsvPath,       // no /exportCSV= nor /exportJSON= value: nothing exported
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

// Where a message of a run comes from: a message file, or one message of an
// mbox file.
struct MessageOrigin {
  std::string Path;
  size_t MboxNumber = 0;  // 1 for the first message of an mbox file; 0 for a message file
};

// As standard error names it: the path, or "path, message n".
std::string OriginText(const MessageOrigin& origin);

// The record for the message and the attachment names, CR LF line ends
// inside and at the end: eight quoted fields separated by ";" (From, To, Cc,
// Bcc, Subject, Date, the batch body, the names), address lists and
// attachment names with ";" between their items, tabs turned into spaces.
std::string CsvRecord(const ExtractedMessage& message,
                      const std::vector<std::string>& attachmentNames);

// The record's first seven fields, without the attachment names and the
// line end: all that does not depend on where the attachments land, so that
// it can be made while the messages before it are still being written.
std::string CsvRecordFields(const ExtractedMessage& message);

// A message of a run over many, read and made into its record's fields,
// waiting for its turn to be written.
struct ReadyMessage {
  MessageOrigin Origin;
  std::string Error;         // why the message could not be read; "" when it was
  std::string RecordFields;  // CsvRecordFields of the message
  std::vector<ExtractedAttachment> Attachments;  // still in the work folder
  std::vector<Defect> Defects;
  ExtractedProtection Protection;
  // For the JSON Lines file (when there is one): JsonHead of the message,
  // and the media type and SHA-256 of each attachment.
  std::string JsonHead;
  std::vector<std::string> AttachmentTypes;
  std::vector<std::string> Sha256;
};

// The log's line on a signed or encrypted message (in French, as the log
// is); "" for any other message.
std::string ProtectionEvent(const ExtractedProtection& protection);

// Runs the export for state.FileName with state.ExportCsv, ExportJson,
// ExportAttachmentFolder and ExportLog: a CSV record, a JSON line, or both. The attachments (files of the work folder, which goes after the
// run) are moved into the attachment folder: renamed within one file system,
// copied across. The record and the log lines are appended under a lock, so
// runs sharing these files in parallel lose nothing.
// When the record cannot be written, the attachments this run moved are
// removed again, so that a retry does not find them in the way. The log
// names each defect the reader found in the message.
ExportResult ExportMessageToCsv(const ViewerState& state, const ExtractedMessage& message);

// One message of a run over many, its attachments moved and its record
// complete, waiting to be appended with the messages that follow it.
struct StagedExport {
  MessageOrigin Origin;
  BatchLog Log;                     // its account so far
  std::string Record;               // "" when there is none to write
  std::string JsonLine;             // its JSON line; "" when there is none to write
  std::vector<std::string> Placed;  // the attachments moved for the record
  ExportResult Result;
};

// Does for one message of a run what ExportMessageToCsv does for a message
// file before its record is appended: the same log lines, the log naming the
// message by its origin, the attachments moved. Their names come from
// `numbers`, which the run's messages share in the order they are staged. A
// message that could not be read is logged as LogOpenFailure does. The CSV
// path or the JSON path must not be empty.
StagedExport StageExport(const ViewerState& state, ReadyMessage message, FreeNumbers& numbers);

// Appends the records of `staged`, in order, in one append under the CSV
// file's lock (see AppendCsvRecordLocked), their JSON lines in one under the
// JSON file's (see AppendJsonLinesLocked), then their log accounts in one
// append under the log's, and completes each message's account and result as
// ExportMessageToCsv does: when the records cannot be written, each of them
// fails, its attachments removed again.
void AppendStaged(const ViewerState& state, std::vector<StagedExport>& staged);

// Logs a message that could not be opened (the start event and the error) and
// returns the outcome, with the error and a failed log write as problems.
ExportResult LogOpenFailure(const ViewerState& state, const std::string& error);

}  // namespace vellox
