#include "present/message_document.h"

#include <algorithm>
#include <vector>

#include "mail/utf8_text.h"
#include "present/header_rows.h"
#include "present/html_text.h"
#include "present/plain_text_html.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// The program's blocks. The style goes inside the body, so that the body's
// HTML, which is what the HTML export writes, carries it along.
constexpr std::string_view kStyle =
    "<style>"
    "body{margin:8px;font-family:sans-serif}"
    ".vx-plain{font-family:monospace;white-space:pre-wrap;overflow-wrap:anywhere;margin:0}"
    ".vx-quote{margin:0;padding-left:8px;border-left:2px solid #3465a4;color:#204a87}"
    ".vx-quote .vx-quote{border-left-color:#4e9a06;color:#4e9a06}"
    ".vx-quote .vx-quote .vx-quote{border-left-color:#c4a000;color:#8f5902}"
    ".vx-qm{font-size:0}"
    "hr.vx-rule{border:0;border-top:1px solid #c0c0c0;margin:10px 0}"
    "iframe.vx-html{display:block;width:100%;height:150px;border:0;margin:0}"
    ".vx-picture img{max-width:100%}"
    ".vx-message{border:1px solid #c0c0c0;border-left:3px solid #888a85;margin:6px 0;"
    "padding:0 8px 8px}"
    "table.vx-head{border-collapse:collapse;margin:0 -8px 8px;width:calc(100% + 16px);"
    "background:#eeeeec;font-family:sans-serif;font-size:90%}"
    "table.vx-head th{text-align:left;white-space:nowrap;padding:2px 8px;vertical-align:top;"
    "width:1%}"
    "table.vx-head td{padding:2px 8px;overflow-wrap:anywhere}"
    "</style>";

// Frames for HTML parts: no scripts (no allow-scripts), no forms; the same
// origin only so that the program's own script can fit each frame's height
// to its content; popups and a click's navigation of the page so that a
// link with a target reaches the page's link rules, which refuse the
// navigation itself.
constexpr std::string_view kFrameOpen =
    "<iframe class=\"vx-html\" "
    "sandbox=\"allow-same-origin allow-popups allow-top-navigation-by-user-activation\" "
    "srcdoc=\"";

std::string JoinBlocks(const std::vector<std::string>& blocks) {
  std::string out;
  for (const std::string& block : blocks) {
    if (block.empty()) continue;
    if (!out.empty()) out += "<hr class=\"vx-rule\">";
    out += block;
  }
  return out;
}

std::string Page(std::string_view body) {
  std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>";
  page += kStyle;
  page += body;
  page += "</body></html>";
  return page;
}

}  // namespace

std::string PlainTextDocument(std::string_view text) {
  return Page(PlainTextHtml(WithoutUtf8ByteOrderMark(text)));
}

std::string DocumentWriter::Write(const Interpretation& seen) {
  htmlBlocks_ = otherBlocks_ = 0;
  lastHtml_.clear();
  std::string body = Body(seen);
  if (body.empty()) return {};
  // One HTML part and nothing else is the sender's page as it is: nothing of
  // ours beside it to keep apart, and it prints across pages like any page.
  if (htmlBlocks_ == 1 && otherBlocks_ == 0) {
    // Shown as a message's HTML always was: without its first HTML5
    // doctype, in the rendering most mail is laid out for.
    static constexpr std::string_view kDoctype = "<!DOCTYPE html>";
    if (const size_t at = FindText(lastHtml_, kDoctype); at != std::string::npos)
      lastHtml_.erase(at, kDoctype.size());
    return std::move(lastHtml_);
  }
  return Page(body);
}

std::string DocumentWriter::Body(const Interpretation& seen) {
  const std::vector<InlineImage> pictures = PicturesOf(seen);
  std::vector<std::string> blocks;
  blocks.reserve(seen.Shown.size());
  for (const ShownPart& shown : seen.Shown) blocks.push_back(Block(shown, pictures));
  return JoinBlocks(blocks);
}

// The addresses of the pictures the message's HTML may show by their ids.
std::vector<InlineImage> DocumentWriter::PicturesOf(const Interpretation& seen) {
  std::vector<InlineImage> pictures;
  const bool hasHtml = std::any_of(seen.Texts.begin(), seen.Texts.end(),
                                   [](const ReadText& text) { return text.Html; });
  if (!hasHtml) return pictures;
  for (const MessageFile& file : seen.Files) {
    if (!file.CidPicture) continue;
    const std::string saved = sources_.SavedFile(*file.Part);
    if (!saved.empty()) pictures.push_back({file.Part->Mime.ContentId, DocumentFileUrl(saved)});
  }
  return pictures;
}

std::string DocumentWriter::Block(const ShownPart& shown, const std::vector<InlineImage>& pictures) {
  MessagePart& part = *shown.Part;
  switch (shown.Kind) {
    case ShownKind::PlainText:
      return PlainBlock(part);
    case ShownKind::Html: {
      std::string html(WithoutUtf8ByteOrderMark(part.Text.Joined()));
      PointCidReferences(html, pictures);
      return HtmlBlock(std::move(html));
    }
    case ShownKind::Picture: {
      const std::string file = sources_.SavedFile(part);
      return file.empty() ? std::string() : PictureBlock(file, part.FileName);
    }
    case ShownKind::AttachedMessage:
      return MessageBlock(part, shown.Depth + 1);
  }
  return {};
}

std::string DocumentWriter::PlainBlock(const MessagePart& part) {
  ++otherBlocks_;
  return PlainTextHtml(WithoutUtf8ByteOrderMark(part.Text.Joined()),
                       {.Flowed = SameText(part.Mime.Type.Param("format"), "flowed"),
                        .DelSp = SameText(part.Mime.Type.Param("delsp"), "yes")});
}

std::string DocumentWriter::HtmlBlock(std::string html) {
  if (Trim(html).empty()) return {};
  ++htmlBlocks_;
  std::string block(kFrameOpen);
  block += HtmlEscape(html);
  block += "\"></iframe>";
  lastHtml_ = std::move(html);
  return block;
}

std::string DocumentWriter::PictureBlock(const std::string& file, std::string_view name) {
  ++otherBlocks_;
  return "<div class=\"vx-picture\"><img src=\"" + HtmlEscape(DocumentFileUrl(file)) +
         "\" alt=\"" + HtmlEscape(name) + "\"></div>";
}

// A nested message: its header block over its own parts, as its own
// interpretation shows them.
std::string DocumentWriter::MessageBlock(MessagePart& part, size_t depth) {
  Message* message = sources_.AttachedMessage(part);
  if (message == nullptr) return {};
  ++otherBlocks_;
  const HeaderRows rows = HeaderRowsOf(*message);
  std::string out = "<div class=\"vx-message\"><table class=\"vx-head\">";
  // As in the window: a field the message lacks has no row.
  const auto row = [&](UiText label, const std::string& value) {
    if (value.empty()) return;
    out += "<tr><th>" + HtmlEscape(strings_[label]) + " :</th><td>" + HtmlEscape(value) +
           "</td></tr>";
  };
  const auto joined = [](const std::vector<std::string>& texts) {
    std::string text;
    for (const std::string& item : texts) text += (text.empty() ? "" : ", ") + item;
    return text;
  };
  row(UiText::Subject, rows.Subject);
  row(UiText::From, rows.From);
  row(UiText::Date, rows.Date);
  row(UiText::To, joined(rows.To));
  row(UiText::Cc, joined(rows.Cc));
  out += "</table>";
  // Reading it may save its pictures, which changes their data files, not
  // the message's values.
  out += Body(Interpret(*message, depth));
  out += "</div>";
  return out;
}

}  // namespace vellox
