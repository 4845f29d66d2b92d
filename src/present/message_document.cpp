#include "present/message_document.h"

#include <algorithm>
#include <vector>

#include "mail/crypto/signature_check.h"
#include "mail/mime/message_reader.h"
#include "mail/utf8_text.h"
#include "present/calendar_card.h"
#include "present/calendar_event.h"
#include "present/delivery_report.h"
#include "present/delivery_report_table.h"
#include "present/header_rows.h"
#include "present/html_text.h"
#include "present/part_text.h"
#include "present/plain_text_html.h"
#include "present/signature_banner.h"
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
    // Signed and encrypted frames: a coloured border and a tinted band,
    // readable on a light page and a dark one alike.
    ".vx-signed,.vx-encrypted,.vx-closed{border:2px solid #888a85;margin:6px 0}"
    ".vx-band{padding:3px 8px;background:rgba(136,138,133,.25);font-family:sans-serif;"
    "font-size:90%}"
    ".vx-band .vx-status{font-weight:bold}"
    ".vx-inside{padding:6px 8px}"
    ".vx-good{border-color:#4e9a06}.vx-good>.vx-band{background:rgba(78,154,6,.25)}"
    ".vx-unsure{border-color:#c4a000}.vx-unsure>.vx-band{background:rgba(237,212,0,.3)}"
    ".vx-unknown{border-color:#ce5c00;border-style:dashed}"
    ".vx-unknown>.vx-band{background:rgba(245,121,0,.25)}"
    ".vx-bad{border-color:#cc0000}.vx-bad>.vx-band{background:rgba(239,41,41,.3)}"
    ".vx-encrypted,.vx-closed{border-color:#3465a4}"
    ".vx-encrypted>.vx-band,.vx-closed>.vx-band{background:rgba(52,101,164,.25)}"
    ".vx-band .vx-warning{font-weight:bold}"
    // Invitation cards and delivery reports: a coloured border and tints
    // over whatever the page's colours are, so they read on a light page
    // and a dark one alike.
    ".vx-card{border:1px solid #3465a4;border-radius:4px;margin:6px 0;overflow:hidden;"
    "font-family:sans-serif}"
    ".vx-card>.vx-band{background:rgba(52,101,164,.22)}"
    ".vx-summary{font-weight:bold;font-size:115%;overflow-wrap:anywhere}"
    "table.vx-fields{border-collapse:collapse;width:100%;margin:2px 0}"
    "table.vx-fields th{text-align:left;font-weight:normal;opacity:.8;white-space:nowrap;"
    "vertical-align:top;padding:2px 8px;width:1%}"
    "table.vx-fields td{padding:2px 8px;overflow-wrap:anywhere}"
    ".vx-zone{opacity:.8;font-size:90%}"
    "ul.vx-people{margin:0;padding:0;list-style:none}"
    ".vx-answer{font-size:85%;padding:0 5px;border-radius:3px;background:rgba(136,138,133,.28)}"
    ".vx-yes{background:rgba(78,154,6,.35)}.vx-no{background:rgba(239,41,41,.35)}"
    ".vx-maybe{background:rgba(237,212,0,.4)}"
    ".vx-cancelled{border-color:#cc0000}.vx-cancelled>.vx-band{background:rgba(239,41,41,.25)}"
    ".vx-cancelled .vx-summary{text-decoration:line-through}"
    ".vx-report{border-color:#888a85}.vx-report>.vx-band{background:rgba(136,138,133,.28)}"
    "tbody.vx-recipient{border-top:1px solid rgba(136,138,133,.6)}"
    "tr.vx-failed>*{background:rgba(239,41,41,.18)}"
    "tr.vx-delayed>*{background:rgba(237,212,0,.22)}"
    "tr.vx-delivered>*{background:rgba(78,154,6,.18)}"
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
  htmlBlocks_ = otherBlocks_ = frames_ = 0;
  pending_.clear();
  cards_.clear();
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
  // The blocks of each open frame; a frame's end makes them one block of
  // the frame around it.
  struct OpenFrame {
    std::string Start;
    const ShownPart* Shown;
    std::vector<std::string> Blocks;
  };
  std::vector<OpenFrame> open{{"", nullptr, {}}};
  const auto close = [&] {
    OpenFrame frame = std::move(open.back());
    open.pop_back();
    open.back().Blocks.push_back(frame.Start + JoinBlocks(frame.Blocks) + FrameEnd(*frame.Shown));
  };
  for (const ShownPart& shown : seen.Shown) {
    switch (shown.Kind) {
      case ShownKind::SignedStart:
      case ShownKind::EncryptedStart:
        open.push_back({FrameStart(shown, seen.Of), &shown, {}});
        break;
      case ShownKind::SignedEnd:
      case ShownKind::EncryptedEnd:
        if (open.size() > 1) close();
        break;
      default:
        open.back().Blocks.push_back(Block(shown, pictures));
    }
  }
  while (open.size() > 1) close();
  return JoinBlocks(open.back().Blocks);
}

// The frame's element, its band and the start of what it holds. A
// signature inside decrypted data is a signed frame inside the encrypted one.
std::string DocumentWriter::FrameStart(const ShownPart& shown, const Message* of) {
  ++otherBlocks_;
  const std::string sender = of != nullptr && !of->From.empty() ? of->From.front().Address() : "";
  const auto signedStart = [&](MessagePart& part) {
    const std::string id = "vx-frame-" + std::to_string(++frames_);
    const std::vector<SignatureStatus>* statuses = sources_.Signatures(part);
    const SignatureBanner banner =
        statuses != nullptr ? BannerFor(*statuses, sender, strings_) : PendingBanner(strings_);
    if (statuses == nullptr) pending_.push_back({id, &part, sender});
    return FrameOpening(id, banner) + "<div class=\"vx-inside\">";
  };
  if (shown.Kind == ShownKind::SignedStart) return signedStart(*shown.Part);
  std::string out = "<div class=\"vx-encrypted\"><div class=\"vx-band\"><div class=\"vx-status\">" +
                    HtmlEscape(strings_[UiText::EncryptedMessage]) + "</div></div><div class=\"vx-inside\">";
  MessagePart* entity = shown.Part->Opened ? shown.Part->Opened->Entity.get() : nullptr;
  if (entity != nullptr && sources_.Signatures(*entity) != nullptr) out += signedStart(*entity);
  return out;
}

std::string DocumentWriter::FrameEnd(const ShownPart& shown) {
  const auto band = [&](UiText text) {
    return "</div><div class=\"vx-band vx-end\">" + HtmlEscape(strings_[text]) + "</div></div>";
  };
  if (shown.Kind == ShownKind::SignedStart) return band(UiText::EndOfSigned);
  std::string out;
  MessagePart* entity = shown.Part->Opened ? shown.Part->Opened->Entity.get() : nullptr;
  if (entity != nullptr && sources_.Signatures(*entity) != nullptr) out += band(UiText::EndOfSigned);
  return out + band(UiText::EndOfEncrypted);
}

// Encrypted content this computer cannot read: for whom it is, never an
// empty page.
std::string DocumentWriter::ClosedBlock(const MessagePart& part) {
  ++otherBlocks_;
  const DecryptionReport* report = sources_.Decryption(part);
  std::string text;
  if (report != nullptr && report->Outcome == DecryptionOutcome::Failed) {
    text = WithName(strings_[UiText::DecryptionFailed], report->Reason);
  } else {
    std::string keys;
    if (report != nullptr)
      for (const std::string& key : report->Recipients) keys += (keys.empty() ? "" : ", ") + key;
    text = WithName(strings_[UiText::EncryptedForOthers], keys.empty() ? "?" : keys);
  }
  return "<div class=\"vx-closed\"><div class=\"vx-band\"><div class=\"vx-status\">" +
         HtmlEscape(strings_[UiText::EncryptedMessage]) + "</div></div><div class=\"vx-inside\">" +
         HtmlEscape(text) + "</div></div>";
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
    case ShownKind::ClearSignedText:
      ++otherBlocks_;
      return PlainTextHtml(ClearSignedText(part.Text.Joined()));
    case ShownKind::EncryptedClosed:
      return ClosedBlock(part);
    case ShownKind::Calendar:
      return CalendarBlock(part);
    case ShownKind::DeliveryReport:
      return ReportBlock(part);
    case ShownKind::ReturnedHeaders:
      return ReturnedHeadersBlock(part);
    case ShownKind::SignedStart:
    case ShownKind::SignedEnd:
    case ShownKind::EncryptedStart:
    case ShownKind::EncryptedEnd:
      break;  // frames: see Body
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

// An invitation's card; the same invitation sent twice (as a version of
// the body and attached) shows once. Without a card (no calendar in it, or
// no library to read it) its file is still listed.
std::string DocumentWriter::CalendarBlock(const MessagePart& part) {
  const std::optional<Calendar> calendar = ReadCalendar(PartText(part));
  if (!calendar) return {};
  std::string card = CalendarCard(*calendar, strings_);
  if (card.empty() || std::find(cards_.begin(), cards_.end(), card) != cards_.end()) return {};
  cards_.push_back(card);
  ++otherBlocks_;
  return card;
}

std::string DocumentWriter::ReportBlock(const MessagePart& part) {
  const DeliveryReport report =
      ReadDeliveryReport(PartText(part), IsReadReceiptType(part.Mime.Type.MediaType()));
  if (report.PerMessage.empty() && report.PerRecipient.empty()) return {};
  ++otherBlocks_;
  return DeliveryReportTable(report, strings_);
}

// The header fields a report returns, read as a message without a body.
std::string DocumentWriter::ReturnedHeadersBlock(const MessagePart& part) {
  StringSource source(PartText(part) + "\r\n");
  const Message message = ReadMessage(source);
  ++otherBlocks_;
  return "<div class=\"vx-message\">" + HeaderTable(message) + "</div>";
}

// A nested message: its header block over its own parts, as its own
// interpretation shows them.
std::string DocumentWriter::MessageBlock(MessagePart& part, size_t depth) {
  Message* message = sources_.AttachedMessage(part);
  if (message == nullptr) return {};
  ++otherBlocks_;
  std::string out = "<div class=\"vx-message\">" + HeaderTable(*message);
  // Reading it may save its pictures, which changes their data files, not
  // the message's values.
  out += Body(Interpret(*message, depth));
  out += "</div>";
  return out;
}

std::string DocumentWriter::HeaderTable(const Message& message) {
  const HeaderRows rows = HeaderRowsOf(message);
  std::string out = "<table class=\"vx-head\">";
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
  return out;
}

}  // namespace vellox
