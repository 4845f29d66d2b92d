#pragma once
// Opening a message file or an HTML file: the one road every open takes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "present/extract_message.h"
#include "viewer/csv_export.h"
#include "viewer/viewer_state.h"
#include "viewer/work_folder.h"

namespace vellox {

// What a window adds to an open. A batch run passes none.
class MessageWindow {
 public:
  virtual ~MessageWindow() = default;
  // Before anything else (the wait cursor); EndOpen follows on every path.
  virtual void BeginOpen() {}
  virtual void EndOpen() {}
  // Fills the view, the header fields, the attachment list, the caption and
  // the print copy. An exception leaves the open unfinished and propagates.
  // `message.Document` is ready for the view.
  virtual void ShowMessage(const ViewerState& state, const ExtractedMessage& message) = 0;
};

// The routines that turn a file into texts; the real ones by default, others
// in tests.
struct MessageReaders {
  // `textCharset`: see ViewerState::TextCharset.
  std::function<ExtractedMessage(const std::string& file, const std::string& workFolder,
                                 const std::string& textCharset)>
      Extract;
  // HTML pages: no header, the page as the HTML.
  std::function<std::string(const std::string& file)> PrepareHtml;
  // Plain text files, shown in a window only.
  std::function<std::string(const std::string& file)> PrepareText;

  // A window's readers make the message's document, whose header blocks of
  // attached messages `documentStrings` label (they outlive the readers);
  // a batch run's (nullptr) make none.
  static MessageReaders Default(const InterfaceStrings* documentStrings = nullptr);
};

// The HTML to show: the HTML body without its first "<!DOCTYPE html>" (any
// case); without an HTML body, the plain text escaped, CR LF made "<BR />".
std::string HtmlForView(std::string html, const std::string& plain);

class MessageOpener {
 public:
  explicit MessageOpener(ViewerState& state, MessageReaders readers = MessageReaders::Default());

  // Removes the previous work folder (when it is ours), makes a new one, reads
  // `path` (a message: .eml, .msg, or any other file that starts like one but
  // .htm and .html; a page: .htm, .html; .txt when there is a window; any
  // other or a missing file gives empty texts),
  // shows it in `window` when there is one, and in a batch run exports it.
  // Errors of the readers and the window propagate; the export's outcome is
  // kept in LastExport().
  void OpenMessageFile(const std::string& path, MessageWindow* window = nullptr);

  // Batch runs only: opens FileName and exports it. The result of the
  // export, or OpenFailed when the open failed (logged, with its error among
  // the problems).
  ExportResult BatchRun();

  // The removal rule applied to WorkFolder, as at exit; the folder is no
  // longer held either way.
  void RemoveCurrentWorkFolder();

  const std::optional<ExportResult>& LastExport() const { return lastExport_; }

 private:
  ViewerState& state_;
  MessageReaders readers_;
  WorkFolder workFolder_;
  std::optional<ExportResult> lastExport_;
};

}  // namespace vellox
