#include "present/print_header.h"

#include "present/html_text.h"
#include "shared/file_names.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

void AddField(std::string& html, const std::string& label, std::string_view value) {
  html += "<b>" + HtmlEscape(label) + " :</b> " + HtmlEscape(value) + "<BR>";
}

}  // namespace

bool HasPrintHeader(std::string_view fileName) { return EndsText(fileName, ".eml"); }

std::string PrintHeaderHtml(const InterfaceStrings& strings, const ExtractedMessage& message) {
  std::string html;
  AddField(html, strings[UiText::Subject], message.Subject);
  AddField(html, strings[UiText::From], message.From);
  AddField(html, strings[UiText::Date], message.Date);
  AddField(html, strings[UiText::To], message.To);
  // Each copy line on its own: blind copies print also when there are no copies.
  if (!message.Cc.empty()) AddField(html, strings[UiText::Cc], message.Cc);
  if (!message.Bcc.empty()) AddField(html, strings[UiText::Bcc], message.Bcc);
  html += "<BR>";
  if (!message.Attachments.empty()) {
    html += "<b>" + HtmlEscape(strings[UiText::AttachmentsHeading]) + " :</b><BR>";
    for (const std::string& path : message.Attachments)
      html += HtmlEscape(BaseName(path)) + "<BR><BR>";
  }
  html += "<BR>";
  return html;
}

}  // namespace vellox
