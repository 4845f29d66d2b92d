/*
 * Builds the HTML header block for a printed or exported message, one bold-labelled line per
 * field. Labels come from the interface strings and values from HeaderTextsOf, so the same field
 * texts the window shows are used here.
 */
#include "present/print_header.h"

#include "present/html_text.h"
#include "present/header_texts.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

void AddField(std::string& html, const std::string& label, std::string_view value) {
  // A field is one line: the escaped label, a space before the colon, the escaped value, then a
  // line break.
  html += "<b>" + HtmlEscape(label) + " :</b> " + HtmlEscape(value) + "<BR>";
}

}  // namespace

bool HasPrintHeader(std::string_view fileName) { return EndsText(fileName, ".eml"); }

std::string PrintHeaderHtml(const InterfaceStrings& strings, const ExtractedMessage& message) {
  const HeaderTexts texts = HeaderTextsOf(message);
  std::string html;
  // Subject, From, Date and To are written even when their values are empty; only the copy lines
  // depend on content.
  AddField(html, strings[UiText::Subject], texts.Subject);
  AddField(html, strings[UiText::From], texts.From);
  AddField(html, strings[UiText::Date], texts.Date);
  AddField(html, strings[UiText::To], texts.To);
  // Each copy line on its own: blind copies print also when there are no copies.
  if (!texts.Cc.empty()) AddField(html, strings[UiText::Cc], texts.Cc);
  if (!texts.Bcc.empty()) AddField(html, strings[UiText::Bcc], texts.Bcc);
  html += "<BR>";
  if (!message.Attachments.empty()) {
    html += "<b>" + HtmlEscape(strings[UiText::AttachmentsHeading]) + " :</b><BR>";
    for (const ExtractedAttachment& attachment : message.Attachments)
      html += HtmlEscape(attachment.Name) + "<BR><BR>";
  }
  // The block ends with an empty line in either case, with or without attachments.
  html += "<BR>";
  return html;
}

}  // namespace vellox
