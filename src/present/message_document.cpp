#include "present/message_document.h"

#include <algorithm>

#include "mail/utf8_text.h"
#include "present/cid_references.h"
#include "present/header_rows.h"
#include "present/html_text.h"
#include "present/message_export.h"
#include "present/plain_text_html.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// Nesting beyond this (multiparts in multiparts, messages in messages) is
// shown no further: its parts stay in the attachment list, and a message
// built to be deep cannot exhaust the stack.
constexpr size_t kMaxDepth = 32;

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

// The picture types a browser shows in an <img>.
bool IsShownPicture(const MessagePart& part) {
  for (const std::string_view type :
       {"image/jpeg", "image/jpg", "image/pjpeg", "image/png", "image/gif", "image/webp",
        "image/bmp", "image/x-bmp", "image/svg+xml", "image/x-icon", "image/vnd.microsoft.icon"})
    if (part.Mime.Type.Is(type)) return true;
  return false;
}

bool IsAttachmentDisposition(const MessagePart& part) {
  return part.Mime.Disposition.Kind() == DispositionKind::Attachment;
}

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

// A picture is shown where it stands whatever its disposition, as mail
// readers do: "attachment" is how many senders attach every photo. It
// stays in the list of files as well.
std::string PictureRenderer(MessagePart& part, DocumentWriter& writer) {
  if (!IsShownPicture(part)) return {};
  const std::string file = writer.Sources().SavedFile(part);
  if (file.empty()) return {};
  return writer.PictureBlock(file, part.FileName);
}

std::string AttachedMessageRenderer(MessagePart& part, DocumentWriter& writer) {
  const Message* attached = writer.Sources().AttachedMessage(part);
  if (attached == nullptr) return {};
  // The reader keeps the message in the part: writing it may save its
  // pictures, which changes their data files, not the message's values.
  return writer.MessageBlock(*part.Attached);
}

}  // namespace

bool IsCidPicture(const MessagePart& part) {
  return part.Kind == PartKind::Data && !part.Mime.ContentId.empty() &&
         (part.Mime.Type.Is("image") || part.Mime.Type.Is("application/octet-stream"));
}

std::string PlainTextDocument(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return Page(PlainTextHtml(text));
}

std::string DocumentFileUrl(std::string_view path) {
  std::string url(kDocumentScheme);
  url += ':';
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    url += UrlPathSegment(path.substr(start, slash - start));
    if (slash < path.size()) url += '/';
    start = slash + 1;
  }
  return url;
}

std::vector<DataPartRendering>& DataPartRenderers() {
  static std::vector<DataPartRendering> renderers{
      {"image", PictureRenderer},
      {"message/rfc822", AttachedMessageRenderer},
  };
  return renderers;
}

std::string DocumentWriter::Write(Message& message) {
  htmlBlocks_ = otherBlocks_ = 0;
  lastHtml_.clear();
  std::string body = Body(message);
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

std::string DocumentWriter::Body(Message& message) {
  if (depth_ >= kMaxDepth) return {};
  ++depth_;
  PointPictures(message);
  std::vector<std::string> blocks;
  if (message.Mime.Type.Is("multipart")) {
    blocks.push_back(Parts(message.Parts, message.Mime.Type));
  } else {
    // A single part: the message's own text, beside whatever the reader made
    // of the rest of the body (a decoded non-text body, uuencoded files).
    if (message.Mime.Type.Is("text"))
      blocks.push_back(Text(message.Text.Joined(), message.Mime));
    for (auto& part : message.Parts) blocks.push_back(Part(*part));
  }
  pictures_.pop_back();
  --depth_;
  return JoinBlocks(blocks);
}

void DocumentWriter::PointPictures(Message& message) {
  // The pictures an HTML part of this message shows by their ids are shown
  // there, not again as pictures of their own; the parts of an attached
  // message are its own.
  std::vector<MessagePart*> candidates;
  std::vector<MessagePart*> htmlParts;
  ForEachPart(message.Parts, [&](MessagePart& part, size_t, size_t) {
    if (IsCidPicture(part)) candidates.push_back(&part);
    if (part.Kind == PartKind::Text && part.Mime.Type.Is("text/html")) htmlParts.push_back(&part);
  });
  MessagePictures pictures;
  std::vector<InlineImage> images;
  std::vector<MessagePart*> imageParts;
  if (!htmlParts.empty() || message.Mime.Type.Is("text/html")) {
    for (MessagePart* part : candidates) {
      const std::string file = sources_.SavedFile(*part);
      if (file.empty()) continue;
      images.push_back({part->Mime.ContentId, DocumentFileUrl(file)});
      imageParts.push_back(part);
    }
  }
  const auto point = [&](const MessagePart* key, std::string html) {
    const std::vector<bool> used = PointCidReferences(html, images);
    for (size_t i = 0; i < used.size(); ++i)
      if (used[i]) pictures.Referenced.insert(imageParts[i]);
    pictures.PointedHtml[key] = std::move(html);
  };
  for (MessagePart* part : htmlParts) point(part, std::string(part->Text.Joined()));
  if (message.Mime.Type.Is("text/html")) point(nullptr, std::string(message.Text.Joined()));
  pictures_.push_back(std::move(pictures));
}

std::string DocumentWriter::Parts(MessageParts& parts, const ContentType& container) {
  if (depth_ >= kMaxDepth) return {};
  ++depth_;
  std::string out;
  if (container.Is("multipart/alternative")) {
    out = Alternative(parts);
  } else if (container.Is("multipart/related")) {
    out = Related(parts, container);
  } else if (container.Is("multipart/signed")) {
    // The content; its signature is a file in the attachment list.
    if (!parts.empty()) out = Part(*parts.front());
  } else if (!container.Is("multipart/encrypted")) {
    // mixed, digest, report, and every type we do not know: each part a
    // person reads, in order.
    std::vector<std::string> blocks;
    for (auto& part : parts) blocks.push_back(Part(*part));
    out = JoinBlocks(blocks);
  }
  --depth_;
  return out;
}

std::string DocumentWriter::Alternative(MessageParts& parts) {
  // The versions come plainest first: the last one we can show is the
  // richest.
  // An empty version (an HTML part with no content) leaves the choice to the
  // one before it.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!Showable(**it)) continue;
    std::string shown = Part(**it);
    if (!shown.empty()) return shown;
  }
  return {};
}

bool DocumentWriter::Showable(const MessagePart& part, size_t depth) const {
  if (depth > kMaxDepth) return false;
  switch (part.Kind) {
    case PartKind::Text:
      return part.Mime.Type.Is("text/plain") || part.Mime.Type.Is("text/html");
    case PartKind::Multipart:
      return std::any_of(part.Children.begin(), part.Children.end(),
                         [&](const auto& child) { return Showable(*child, depth + 1); });
    case PartKind::Data:
      return std::any_of(DataPartRenderers().begin(), DataPartRenderers().end(),
                         [&](const DataPartRendering& r) { return part.Mime.Type.Is(r.MediaType); });
  }
  return false;
}

std::string DocumentWriter::Related(MessageParts& parts, const ContentType& container) {
  if (parts.empty()) return {};
  // The root is the part the "start" parameter names, else the first; the
  // others are what it refers to.
  const std::string start = container.Param("start");
  if (!start.empty()) {
    for (auto& part : parts)
      if (SameText(CidReference(part->Mime.ContentId), CidReference(start))) return Part(*part);
  }
  return Part(*parts.front());
}

std::string DocumentWriter::Part(MessagePart& part) {
  switch (part.Kind) {
    case PartKind::Multipart:
      return Parts(part.Children, part.Mime.Type);
    case PartKind::Text: {
      if (IsAttachmentDisposition(part)) return {};
      if (part.Mime.Type.Is("text/html")) {
        auto& pointed = pictures_.back().PointedHtml;
        const auto found = pointed.find(&part);
        if (found == pointed.end()) return {};
        std::string html = std::move(found->second);
        pointed.erase(found);
        return HtmlBlock(std::move(html));
      }
      return Text(part.Text.Joined(), part.Mime);
    }
    case PartKind::Data:
      if (pictures_.back().Referenced.contains(&part)) return {};
      for (const DataPartRendering& rendering : DataPartRenderers())
        if (part.Mime.Type.Is(rendering.MediaType)) return rendering.Render(part, *this);
      return {};
  }
  return {};
}

std::string DocumentWriter::Text(std::string_view text, const MimeHeader& mime) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  if (mime.Type.Is("text/html")) {
    auto& pointed = pictures_.back().PointedHtml;
    const auto found = pointed.find(nullptr);
    if (found == pointed.end() || Trim(found->second).empty()) return {};
    return HtmlBlock(std::move(found->second));
  }
  if (Trim(text).empty()) return {};
  return PlainBlock(text, SameText(mime.Type.Param("format"), "flowed"),
                    SameText(mime.Type.Param("delsp"), "yes"));
}

std::string DocumentWriter::PlainBlock(std::string_view text, bool flowed, bool delSp) {
  ++otherBlocks_;
  return PlainTextHtml(text, {.Flowed = flowed, .DelSp = delSp});
}

std::string DocumentWriter::HtmlBlock(std::string html) {
  if (html.starts_with(kUtf8ByteOrderMark)) html.erase(0, kUtf8ByteOrderMark.size());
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

std::string DocumentWriter::MessageBlock(Message& message) {
  ++otherBlocks_;
  const HeaderRows rows = HeaderRowsOf(message);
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
  out += Body(message);
  out += "</div>";
  return out;
}

}  // namespace vellox
