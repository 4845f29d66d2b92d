#include "viewer/open_message.h"


#include <chrono>
#include <exception>

#include "mail/mail_error.h"
#include "mail/stores/message_files.h"
#include "present/html_file.h"
#include "present/html_text.h"
#include "present/message_document.h"
#include "present/text_file.h"
#include "shared/file_status.h"
#include "shared/text_util.h"
#include "viewer/work_folder.h"

namespace vellox {
namespace {

std::string Extension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

class OpenGuard {
 public:
  explicit OpenGuard(MessageWindow* window) : window_(window) {
    if (window_ != nullptr) window_->BeginOpen();
  }
  ~OpenGuard() {
    if (window_ != nullptr) window_->EndOpen();
  }
  OpenGuard(const OpenGuard&) = delete;
  OpenGuard& operator=(const OpenGuard&) = delete;

 private:
  MessageWindow* window_;
};

}  // namespace

MessageReaders MessageReaders::Default(const InterfaceStrings* documentStrings) {
  MessageReaders readers;
  readers.Extract = [documentStrings](const std::string& file, const std::string& workFolder,
                                      const std::string& textCharset) {
    // A batch run writes the attachments into its own folder: the small
    // ones need no file in the work folder first.
    return ExtractMessage(file, workFolder, documentStrings, textCharset,
                          documentStrings == nullptr ? AttachmentFiles::SmallHeld
                                                     : AttachmentFiles::InWorkFolder);
  };
  readers.PrepareHtml = [](const std::string& file) { return PrepareHtmlFile(file); };
  readers.PrepareText = ReadTextFile;
  return readers;
}

std::string HtmlForView(std::string html, const std::string& plain) {
  // Without an HTML body, the plain one is shown: it is text, not markup,
  // escaped before its line breaks become HTML ones.
  if (html.empty()) return ReplaceAll(HtmlEscape(plain), "\r\n", "<BR />");
  static constexpr std::string_view kDoctype = "<!DOCTYPE html>";
  const size_t doctype = FindText(html, kDoctype);
  if (doctype != std::string::npos) html.erase(doctype, kDoctype.size());
  return html;
}

MessageOpener::MessageOpener(ViewerState& state, MessageReaders readers)
    : state_(state), readers_(std::move(readers)) {}

void MessageOpener::RemoveCurrentWorkFolder() {
  RemoveWorkFolder(state_.WorkFolder, state_.ApplicationTitle);
  workFolder_ = WorkFolder();
}

void MessageOpener::OpenMessageFile(const std::string& path, MessageWindow* window) {
  const OpenGuard guard(window);
  RemoveCurrentWorkFolder();

  ExtractedMessage message;
  state_.WorkFolder.clear();
  workFolder_ = CreateWorkFolder(state_.WorkRoot, std::chrono::system_clock::now());
  state_.WorkFolder = workFolder_.Path();

  if (IsRegularFile(path)) {
    const std::string extension = Extension(path);
    const bool page = SameText(extension, ".htm") || SameText(extension, ".html");
    // A batch run tells a message by its content, whatever its name: text
    // without header fields is a body without its header (the reader says
    // so among the defects); binary content or nothing at all is no message.
    FileContent content = FileContent::HeaderlessText;
    if (!page) {
      try {
        content = FileContentOf(path);
      } catch (const MailError&) {
        if (window == nullptr) throw;
        content = FileContent::Empty;  // a window shows nothing, as for a missing file
      }
    }
    const bool textInWindow = SameText(extension, ".txt") && window != nullptr &&
                              content != FileContent::Message;
    if (window == nullptr)
      if (const std::string_view reason = NotMessageReason(content); !reason.empty())
        throw MailError(std::string(reason));
    // A window opens other files as before: only when they start like one.
    const bool batchReads = window == nullptr && (content == FileContent::HeaderlessText ||
                                                  content == FileContent::Mbox);
    if (SameText(extension, ".eml") || SameText(extension, ".msg") ||
        (!page && !textInWindow && (content == FileContent::Message || batchReads))) {
      message = readers_.Extract(path, state_.WorkFolder, state_.TextCharset);
    } else if (page) {
      message.Html = readers_.PrepareHtml(path);
    } else if (SameText(extension, ".txt") && window != nullptr && readers_.PrepareText) {
      // A batch export records messages; a text file is only shown, as
      // text: escaped, its lines kept.
      message.Plain = readers_.PrepareText(path);
    }
  }
  const bool textFile = !message.HasHeader && !message.Plain.empty() && message.Html.empty();
  message.Html = HtmlForView(std::move(message.Html), message.Plain);
  // A text file reads as a plain-text part; a page, or a message whose
  // reader made no document, shows its HTML.
  if (textFile)
    message.Document = PlainTextDocument(message.Plain);
  else if (message.Document.empty())
    message.Document = message.Html;

  if (window != nullptr) window->ShowMessage(state_, message);

  if (state_.Batch) lastExport_ = ExportMessageToCsv(state_, message);
}

ExportResult MessageOpener::BatchRun() {
  lastExport_.reset();
  try {
    OpenMessageFile(state_.FileName);
  } catch (const std::exception& e) {
    lastExport_ = LogOpenFailure(state_, e.what());
  }
  if (!lastExport_) lastExport_ = ExportResult{ExportOutcome::CsvFailed, {}};
  return *lastExport_;
}

}  // namespace vellox
