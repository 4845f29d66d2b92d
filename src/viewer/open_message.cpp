#include "viewer/open_message.h"


#include <chrono>
#include <exception>

#include "present/html_file.h"
#include "present/html_text.h"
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

MessageReaders MessageReaders::Default() {
  MessageReaders readers;
  readers.Extract = [](const std::string& file, const std::string& workFolder,
                       ExtractedMessage& out) { ExtractMessage(file, workFolder, out); };
  readers.PrepareHtml = [](const std::string& file, const std::string& workFolder,
                           ExtractedMessage& out) {
    PrepareHtmlFile(file, workFolder, out.From, out.To, out.Subject, out.Date, out.Html);
  };
  readers.PrepareText = [](const std::string& file, ExtractedMessage& out) {
    out.Plain = ReadTextFile(file);
    out.Html = out.Plain;  // shown as text: escaped, its lines kept
  };
  return readers;
}

std::string HtmlForView(std::string html, const std::string& plain) {
  static constexpr std::string_view kDoctype = "<!DOCTYPE html>";
  const size_t doctype = FindText(html, kDoctype);
  if (doctype != std::string::npos) html.erase(doctype, kDoctype.size());
  // A plain-text body is text, not markup: escaped before its line breaks
  // become HTML ones.
  if (html == plain) html = ReplaceAll(HtmlEscape(html), "\r\n", "<BR />");
  return html;
}

std::string BatchBody(const ExtractedMessage& texts) {
  if (!Trim(texts.Plain).empty()) return texts.Plain;
  return HtmlToText(texts.Html);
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
    if (SameText(extension, ".eml"))
      readers_.Extract(path, state_.WorkFolder, message);
    else if (SameText(extension, ".htm") || SameText(extension, ".html"))
      readers_.PrepareHtml(path, state_.WorkFolder, message);
    // A batch export records messages; a text file is only shown.
    else if (SameText(extension, ".txt") && window != nullptr && readers_.PrepareText)
      readers_.PrepareText(path, message);
  }
  message.Html = HtmlForView(std::move(message.Html), message.Plain);

  if (window != nullptr) window->ShowMessage(state_, message);

  if (state_.Batch) {
    // The message is not needed after this: its texts move, not copied.
    std::string body = BatchBody(message);
    const ExportTexts texts{std::move(message.From),    std::move(message.To),
                            std::move(message.Cc),      std::move(message.Bcc),
                            std::move(message.Subject), std::move(message.Date), std::move(body)};
    lastExport_ = ExportMessageToCsv(state_, texts, message.Attachments);
  }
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
