/*
 * Reads a .msg compound file into the message model. ReadMsgFile opens the file and reads its
 * named-property mapping once. It then hands the root storage to an MsgItemReader at depth 0. Each
 * reader reads its item's properties and sets the encoding for their strings. It reads the
 * numbered attachment storages, then either takes over the MIME entity a secure item keeps or
 * builds a tree with the body first and the attachments after it. The transport header lines, with
 * their content fields dropped, are parsed together with the reader's own MIME lines. Properties
 * then fill only what those headers left blank. An attached item is read by a new reader one level
 * deeper, which shares the same options and named mapping.
 */
#include "mail/outlook/msg_file.h"

#include <algorithm>

#include "mail/byte_source.h"
#include "mail/mime/header_block.h"
#include "mail/mime/line_reader.h"
#include "mail/outlook/compound_file.h"
#include "mail/outlook/mapi_properties.h"
#include "mail/outlook/mapi_tags.h"
#include "mail/outlook/msg_code_page.h"
#include "mail/outlook/msg_item_text.h"
#include "mail/outlook/named_properties.h"
#include "mail/header_params.h"
#include "mail/outlook/outlook_body.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

using namespace mapi;

// Attached items inside attached items: as deep as the viewer shows them.
constexpr int kMaxAttachedDepth = 32;
// Recipients and attachments each sit in a storage named by one of these prefixes followed by a
// number; NumberedStorages gathers them by the prefix.
constexpr std::string_view kRecipientPrefix = "__recip_version1.0_#";
constexpr std::string_view kAttachmentPrefix = "__attach_version1.0_#";

// A text shorter than the prefix returns false before substr runs, so the comparison never looks
// past the text's end.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// The storages whose names start with `prefix`, in the order of their
// numbers (fixed-width hex, so in the order of their names).
std::vector<std::pair<std::string, CompoundStorage>> NumberedStorages(const CompoundStorage& storage,
                                                                      std::string_view prefix) {
  // Sorting by name string is enough: with fixed-width hex, "…#00000009" sorts before "…#0000000A"
  // because '9' precedes 'A', matching 9 before 10.
  std::vector<std::pair<std::string, CompoundStorage>> storages = storage.StoragesStartingWith(prefix);
  std::sort(storages.begin(), storages.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return storages;
}

// MIME fields describe the transport's own body, not the tree read here.
bool IsContentField(std::string_view name) {
  // The match ignores case, so "content-type" and "Content-Transfer-Encoding" both count; dropping
  // these lines leaves the reader's own lines to describe the tree it builds.
  return StartsWithNoCase(name, "Content-") || SameText(name, "MIME-Version");
}

// Returns the block's lines without content fields; `dropping` carries the verdict on a field line
// to its folded continuation lines, so "Content-Type: multipart/mixed;" and the following
// "\tboundary=x" are both dropped.
std::vector<std::string> HeaderLines(std::string_view headers) {
  // Exchange puts a line of its own above the fields ("Microsoft Mail
  // Internet Headers Version 2.0"): the block would end before it began.
  if (const size_t end = headers.find('\n');
      end != std::string_view::npos && !IsHeaderFieldLine(headers.substr(0, end)))
    headers.remove_prefix(end + 1);
  // The text is read as a message header block, so the lines come out split the same way as those
  // of a MIME message's header.
  StringSource source{std::string(headers)};
  LineReader lines(source);
  std::vector<std::string> kept;
  bool dropping = false;
  for (std::string& line : ReadHeaderBlock(lines, HeaderBlockOf::Message).Lines) {
    const bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    // A line with no colon gives npos to substr, which then takes the whole line as the field
    // name.
    if (!continuation) dropping = IsContentField(Trim(line.substr(0, line.find(':'))));
    if (!dropping) kept.push_back(std::move(line));
  }
  return kept;
}

// Every NUL byte is removed, wherever it sits, before the text is split into lines.
TextLines LinesOf(std::string text) {
  if (text.find('\0') != std::string::npos) std::erase(text, '\0');
  TextLines lines;
  lines.Assign(text);
  return lines;
}

// Callers pass UTF-8 text; the header line and the Mime fields are set separately, because the
// added line is not parsed back into Mime here.
std::unique_ptr<MessagePart> TextPart(std::string text, bool html) {
  auto part = std::make_unique<MessagePart>(PartKind::Text);
  const std::string type = html ? "text/html; charset=utf-8" : "text/plain; charset=utf-8";
  part->Headers.Add("Content-Type: " + type);
  part->Mime.Type = ContentType(type);
  part->Mime.Charset = "utf-8";
  part->Text = LinesOf(std::move(text));
  return part;
}

// Both versions of a body, as a MIME mail holds them: the plain text first.
std::unique_ptr<MessagePart> AlternativePart(std::unique_ptr<MessagePart> plain,
                                             std::unique_ptr<MessagePart> html) {
  auto part = std::make_unique<MessagePart>(PartKind::Multipart);
  part->Headers.Add("Content-Type: multipart/alternative");
  part->Mime.Type = ContentType("multipart/alternative");
  part->Children.push_back(std::move(plain));
  part->Children.push_back(std::move(html));
  return part;
}

// Empty text gives no pieces, and a trailing separator adds no empty last piece: "a;b;" gives "a"
// and "b", while "a;;b" gives "a", "" and "b".
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const size_t end = text.find(separator);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return pieces;
}

// One reader per item. Read fills message_ and then moves it out, so each reader serves one Read.
// depth_ counts how many attached items enclose this one.
class MsgItemReader {
 public:
  MsgItemReader(const ReaderOptions& options, const NamedProperties& named, int depth)
      : options_(options), named_(named), depth_(depth) {}

  // The order matters. The encoding is set before any string is read. childStrings_ is set before
  // the attachments are read. Attachments come before the secure check because the entity lives in
  // one of them. BuildTree runs before the Content-Type line is written, because it sets
  // message_.Mime.
  Message Read(const CompoundStorage& storage, PropertyStreamKind kind) {
    MapiProperties item(storage, kind);
    // A property-stream problem becomes a defect, and reading goes on with whatever properties
    // were read.
    if (!item.Problem().empty()) AddDefect("The item's " + item.Problem() + ".");
    item.SetStringEncoding(ItemStringEncoding(item));
    childStrings_ = item.StringEncoding();
    const std::string messageClass = item.StringOr(kPrMessageClass);

    std::vector<std::unique_ptr<MessagePart>> attachments = ReadAttachments(storage);
    std::optional<Message> entity;
    // The S/MIME check is a case-insensitive prefix match on the class, so any subclass of it also
    // counts.
    if (StartsWithNoCase(messageClass, "IPM.Note.SMIME")) entity = ReadSecureEntity(attachments);

    std::vector<std::string> lines;
    if (std::optional<std::string> headers = item.String(kPrTransportMessageHeaders))
      lines = HeaderLines(*headers);
    if (entity) {
      TakeEntity(std::move(*entity), lines);
    } else {
      // This line is added only on the built path; an entity brings its own MIME-Version through
      // TakeEntity.
      lines.push_back("MIME-Version: 1.0");
      BuildTree(item, messageClass, std::move(attachments));
      // A lone plain body gives "Content-Type: text/plain; charset=utf-8". A multipart tree, which
      // sets no charset here, gets only its media type.
      const std::string& charset = message_.Mime.Charset;
      lines.push_back("Content-Type: " + message_.Mime.Type.MediaType() +
                      (charset.empty() ? "" : "; charset=" + charset));
    }
    // ReadHeaderValues parses the lines added here; the saved Mime is put back afterward, so the
    // tree's own type and charset replace whatever the headers set.
    const MimeHeader mime = message_.Mime;
    for (std::string& line : lines) message_.Headers.Add(std::move(line));
    ReadHeaderValues(message_);
    message_.Mime = mime;
    message_.IsMime = true;
    // This runs after the header values are read, so the headers win and the properties only fill
    // empty fields.
    FillFromProperties(item, storage);
    return std::move(message_);
  }

 private:
  // Each defect goes to this reader's message_, so a nested item's defects stay in its own
  // attached Message.
  void AddDefect(std::string text, std::string part = "") {
    message_.Defects.push_back({DefectKind::MalformedOutlookItem, std::move(part), std::move(text), ""});
  }

  // The body part first, then the attachments, as a MIME mail of the same
  // content would hold them.
  void BuildTree(const MapiProperties& item, const std::string& messageClass,
                 std::vector<std::unique_ptr<MessagePart>> attachments) {
    // For example, an item with no HTML property gives an empty string and false.
    auto [html, htmlIsUnicode] = ReadHtml(item);
    std::string plain = item.StringOr(kPrBody);
    ChosenBody body = ChooseBody({.Html = std::move(html),
                                  .HtmlIsUnicode = htmlIsUnicode,
                                  .HtmlCodePage = HtmlCodePage(item),
                                  .CompressedRtf = item.Binary(kPrRtfCompressed).value_or(""),
                                  .Text = plain,
                                  .StringEncoding = item.StringEncoding()});
    if (body.UnknownRtfHeader) AddDefect("The compressed RTF body has an unknown header.");

    // parts ends up as an optional fields part, then at most one body part (an alternative pair,
    // HTML, or plain text), then the attachments. An empty plain part is added only when there
    // would otherwise be no part at all.
    std::vector<std::unique_ptr<MessagePart>> parts;
    if (IsItemWithFields(messageClass)) {
      // An appointment, a contact, a task, a note: its fields as text, and
      // its own body after them.
      std::string fields = ItemFieldsText(item, named_, messageClass);
      if (!body.Html.empty()) {
        // When HTML is shown, the fields get their own plain part ahead of the body.
        parts.push_back(TextPart(std::move(fields), false));
      } else {
        // Fields end in CR LF, so "Task\r\nSubject: X\r\n" plus the body "Call" gives
        // "Task\r\nSubject: X\r\n\r\nCall", with a blank line between them.
        if (!body.Text.empty()) fields += "\r\n" + body.Text;
        body.Text = std::move(fields);
      }
    }
    // The HTML shows; the plain text Outlook keeps beside it is the other
    // version, which a record of the message reads as it does a MIME mail's.
    if (!body.Html.empty() && !plain.empty())
      parts.push_back(AlternativePart(TextPart(std::move(plain), false),
                                      TextPart(std::move(body.Html), true)));
    else if (!body.Html.empty())
      parts.push_back(TextPart(std::move(body.Html), true));
    else if (!body.Text.empty() || (parts.empty() && attachments.empty()))
      parts.push_back(TextPart(std::move(body.Text), false));
    // Attachments keep storage-name order after the body parts.
    for (auto& attachment : attachments) parts.push_back(std::move(attachment));

    // A lone text or alternative part becomes the message itself. A lone attachment, or a lone
    // attached item (which is also a Data part), still gets a multipart/mixed wrapper.
    if (parts.size() == 1 && parts[0]->Kind != PartKind::Data) {
      // A lone body is the message's own content, as in a MIME mail.
      MessagePart& only = *parts[0];
      message_.Kind = only.Kind;
      message_.Mime = only.Mime;
      message_.Text = std::move(only.Text);
      message_.Children = std::move(only.Children);
      // Only a text body counts as a single-part body; a lone alternative pair does not.
      message_.SinglePartBody = only.Kind == PartKind::Text;
      return;
    }
    message_.Kind = PartKind::Multipart;
    message_.Mime.Type = ContentType("multipart/mixed");
    message_.Children = std::move(parts);
  }

  // PR_BODY_HTML is binary most often, a string sometimes: its bytes, and
  // whether they are UTF-16LE.
  static std::pair<std::string, bool> ReadHtml(const MapiProperties& item) {
    // The binary form is tried first; the string form yields its raw bytes and whether they are
    // UTF-16LE, and a missing property yields empty bytes and false.
    if (std::optional<std::string> binary = item.Binary(kPrBodyHtml)) return {std::move(*binary), false};
    return item.RawString(kPrBodyHtml).value_or(std::pair{std::string(), false});
  }

  // The HTML's bytes are in the charset the item was sent in when it says
  // so, else in its strings' one.
  static std::uint32_t HtmlCodePage(const MapiProperties& item) {
    // The sent code page is accepted only when it lies between 1 and 0xFFFF and names an encoding
    // the library knows. Zero, a negative value, a larger value or an unknown page falls back to
    // the strings' code page.
    const std::optional<std::int32_t> sent = item.Long(kPrInternetCodePage);
    if (sent && *sent > 0 && *sent <= 0xFFFF && EncodingForCodePage(static_cast<std::uint16_t>(*sent)))
      return static_cast<std::uint32_t>(*sent);
    return item.StringEncoding()->CodePage();
  }

  // An attachment that ReadAttachment rejects leaves no placeholder, so the later parts simply
  // move up.
  std::vector<std::unique_ptr<MessagePart>> ReadAttachments(const CompoundStorage& storage) {
    std::vector<std::unique_ptr<MessagePart>> parts;
    for (const auto& [name, attachment] : NumberedStorages(storage, kAttachmentPrefix))
      if (std::unique_ptr<MessagePart> part = ReadAttachment(attachment)) parts.push_back(std::move(part));
    return parts;
  }

  std::unique_ptr<MessagePart> ReadAttachment(const CompoundStorage& storage) {
    MapiProperties props(storage, PropertyStreamKind::Child);
    // Attachment strings are decoded with the item's encoding, since the child stream gives none
    // of its own.
    props.SetStringEncoding(childStrings_);
    if (!props.Problem().empty()) AddDefect("An attachment's " + props.Problem() + ".");
    // A missing method is read as by-value, so the data stream is looked for.
    const std::int32_t method = props.Long(kPrAttachMethod).value_or(kAttachByValue);
    const std::string displayName = props.StringOr(kPrDisplayName);
    // An attached item is checked before any data is looked up, because its content is a storage
    // rather than a stream.
    if (method == kAttachEmbeddedMessage) return ReadAttachedItem(storage, displayName);

    std::optional<std::string> data = props.Binary(kPrAttachData);
    // An OLE attachment without a data stream falls back to its object storage.
    if (!data && method == kAttachOle) data = OleObjectData(storage);
    if (!data) return nullptr;  // a link to a file elsewhere, or nothing

    auto part = std::make_unique<MessagePart>(PartKind::Data);
    // The file name is the long name, else the short name, else the display name.
    std::string fileName = props.StringOr(kPrAttachLongFileName);
    if (fileName.empty()) fileName = props.StringOr(kPrAttachFileName);
    if (fileName.empty()) fileName = displayName;
    const std::string mimeTag(Trim(props.StringOr(kPrAttachMimeTag)));
    part->Mime.Type = ContentType(!mimeTag.empty() ? mimeTag : "application/octet-stream");
    part->Mime.ContentId = std::string(Trim(props.StringOr(kPrAttachContentId)));
    // A content id makes the part inline, as a MIME body's referenced image would be.
    part->Mime.Disposition = ContentDisposition(part->Mime.ContentId.empty() ? "attachment" : "inline");
    part->Mime.FileName = CleanPartFileName(fileName);
    part->FileName = part->Mime.FileName;
    // The bytes go to a file under DataFolder, and the part keeps only that file's path.
    part->Data.BeginWrite(options_.DataFolder).Write(*data);
    part->Data.EndWrite();
    return part;
  }

  // An OLE object's content: its main stream where it has one.
  static std::optional<std::string> OleObjectData(const CompoundStorage& storage) {
    // Named streams are tried in a fixed order; after them comes the first non-empty stream in the
    // storage's child order. Sub-storages are skipped, and a missing object storage gives nullopt.
    std::optional<CompoundStorage> object = storage.Storage(SubStorageName(kPrAttachData, kPtObject));
    if (!object) return std::nullopt;
    for (std::string_view name : {"CONTENTS", "Package", "\x01Ole10Native"})
      if (std::optional<std::string> bytes = object->Stream(name)) return bytes;
    for (const CompoundEntry& entry : object->Children())
      if (!entry.IsStorage && entry.Size > 0) return object->Stream(entry.Name);
    return std::nullopt;
  }

  std::unique_ptr<MessagePart> ReadAttachedItem(const CompoundStorage& storage,
                                                const std::string& displayName) {
    // An attached item's properties live in the same sub-storage that holds an OLE object's
    // content.
    std::optional<CompoundStorage> inner = storage.Storage(SubStorageName(kPrAttachData, kPtObject));
    if (!inner) {
      AddDefect("An attached item's storage is missing: \"" + displayName + "\" is left out.");
      return nullptr;
    }
    // The top item is at depth 0, so readers run at depths 0 to 31. A reader at depth 31 sees 31 +
    // 1 >= 32 and leaves its attached item out.
    if (depth_ + 1 >= kMaxAttachedDepth) {
      AddDefect("Attached items nest deeper than " + std::to_string(kMaxAttachedDepth) +
                " levels: the deeper ones are left out.");
      return nullptr;
    }
    auto part = std::make_unique<MessagePart>(PartKind::Data);
    part->Mime.Type = ContentType("message/rfc822");
    part->Mime.Disposition = ContentDisposition("attachment");
    // The nested reader's message goes into Attached, its defects included; the part's Data stays
    // empty.
    part->Attached = std::make_unique<Message>(
        MsgItemReader(options_, named_, depth_ + 1).Read(*inner, PropertyStreamKind::AttachedMessage));
    return part;
  }

  // A signed or encrypted item keeps the MIME entity it was sent as in its
  // one attachment: read as such, it shows as the same mail would.
  std::optional<Message> ReadSecureEntity(std::vector<std::unique_ptr<MessagePart>>& attachments) {
    // Only an item whose single attachment is a Data part qualifies; an attachment without a
    // written file has nothing to read.
    if (attachments.size() != 1 || attachments[0]->Kind != PartKind::Data) return std::nullopt;
    const std::string& path = attachments[0]->Data.Path();
    if (path.empty()) return std::nullopt;
    FileSource probe(path);
    // Up to 256 bytes are probed, and the first line must look like a header field. Otherwise the
    // attachment is left as an ordinary one, and BuildTree runs instead.
    char head[256];
    const size_t got = probe.Read(head, sizeof head);
    const std::string_view start(head, got);
    if (!IsHeaderFieldLine(start.substr(0, start.find_first_of("\r\n")))) return std::nullopt;
    // A fresh source is opened, so the full read starts at the first byte rather than after the
    // probe.
    FileSource source(path);
    return ReadMessage(source, options_);
  }

  // The entity's content lines are appended after the transport lines, which had theirs dropped,
  // so the top-level header describes the entity's tree. On this path the attachments list is not
  // used.
  void TakeEntity(Message entity, std::vector<std::string>& lines) {
    for (const std::string& line : entity.Headers.Lines()) {
      const bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
      if (continuation || IsContentField(Trim(line.substr(0, line.find(':'))))) lines.push_back(line);
    }
    message_.Kind = entity.Kind;
    message_.Mime = entity.Mime;
    message_.TransferEncoding = entity.TransferEncoding;
    message_.FileName = entity.FileName;
    message_.Text = std::move(entity.Text);
    message_.Data = std::move(entity.Data);
    message_.SignedContent = std::move(entity.SignedContent);  // what a signature covers
    message_.Children = std::move(entity.Children);
    message_.SinglePartBody = entity.SinglePartBody;
    // The entity's defects follow any this reader has already recorded.
    for (Defect& defect : entity.Defects) message_.Defects.push_back(std::move(defect));
  }

  // What the transport headers left out, from the item's properties.
  void FillFromProperties(const MapiProperties& item, const CompoundStorage& storage) {
    // Each field here is filled from the properties only when the headers left it empty.
    if (message_.Subject.empty()) message_.Subject = item.StringOr(kPrSubject);
    FillSender(item);
    std::vector<EmailAddress> to, cc, bcc;
    // Recipients are always read; each list is used only when the headers gave none of that kind.
    ReadRecipients(storage, to, cc, bcc);
    if (message_.To.empty()) message_.To = std::move(to);
    if (message_.Cc.empty()) message_.Cc = std::move(cc);
    if (message_.Bcc.empty()) message_.Bcc = std::move(bcc);
    // Reply-to entries carry names only. "Ann; Bob" gives two entries named "Ann" and "Bob", and
    // an empty piece is skipped.
    if (message_.ReplyTo.empty()) {
      const std::string names = item.StringOr(kPrReplyRecipientNames);
      for (std::string_view name : SplitAt(names, ';')) {
        EmailAddress address;
        address.SetName(std::string(Trim(name)));
        if (!address.Name().empty()) message_.ReplyTo.push_back(std::move(address));
      }
    }
    if (!message_.Date) {
      // The first time found, in the order submit, delivery, creation, becomes the date with a
      // zero offset.
      for (std::uint16_t id : {kPrClientSubmitTime, kPrMessageDeliveryTime, kPrCreationTime}) {
        if (std::optional<MailInstant> instant = item.Time(id)) {
          message_.Date = MailDate{*instant, std::chrono::minutes(0)};
          break;
        }
      }
    }
    if (message_.MessageId.empty()) {
      const std::string id(Trim(item.StringOr(kPrInternetMessageId)));
      // A message id from the properties is wrapped in angle brackets when it lacks them.
      if (!id.empty()) message_.MessageId = EnsureAngleBrackets(id);
    }
  }

  // The SMTP address the properties give comes first; the headers' From
  // next; an Exchange address only when nothing better is known.
  void FillSender(const MapiProperties& item) {
    std::string name = item.StringOr(kPrSenderName);
    if (name.empty()) name = item.StringOr(kPrSentRepresentingName);
    std::string smtp = item.StringOr(kPrSenderSmtpAddress);
    if (smtp.empty()) smtp = item.StringOr(kPrSentRepresentingSmtpAddress);
    // The sender's own address counts as SMTP only when its trimmed address type is "SMTP", in any
    // case.
    if (smtp.empty() && SameText(Trim(item.StringOr(kPrSenderAddressType)), "SMTP"))
      smtp = item.StringOr(kPrSenderEmailAddress);
    std::string address(Trim(smtp));
    if (address.empty()) {
      // Without an SMTP address, a From the headers gave is kept as it is; otherwise the sender's
      // non-SMTP address is taken.
      if (!message_.From.empty()) return;
      address = Trim(item.StringOr(kPrSenderEmailAddress));
      if (address.empty()) address = Trim(item.StringOr(kPrSentRepresentingEmailAddress));
    }
    if (address.empty() && name.empty()) return;
    // A name-less sender borrows the header From's name when the addresses match, ignoring case.
    if (name.empty() && !message_.From.empty() && SameText(message_.From[0].Address(), address))
      name = message_.From[0].Name();
    EmailAddress from;
    from.SetName(std::move(name));
    from.SetAddress(std::move(address));
    // From is replaced by this single entry, whatever the headers gave.
    message_.From = {std::move(from)};
  }

  void ReadRecipients(const CompoundStorage& storage, std::vector<EmailAddress>& to,
                      std::vector<EmailAddress>& cc, std::vector<EmailAddress>& bcc) {
    for (const auto& [name, recipient] : NumberedStorages(storage, kRecipientPrefix)) {
      MapiProperties props(recipient, PropertyStreamKind::Child);
      props.SetStringEncoding(childStrings_);
      // The SMTP address is preferred over the plain email address property.
      std::string address(Trim(props.StringOr(kPrSmtpAddress)));
      if (address.empty()) address = Trim(props.StringOr(kPrEmailAddress));
      EmailAddress entry;
      entry.SetName(props.StringOr(kPrDisplayName));
      entry.SetAddress(std::move(address));
      // A recipient with neither a name nor an address is skipped.
      if (entry.Name().empty() && entry.Address().empty()) continue;
      // A missing type counts as 1. Type 2 goes to Cc and 3 to Bcc; 1 or any other value goes to
      // To.
      switch (props.Long(kPrRecipientType).value_or(1)) {
        case 2: cc.push_back(std::move(entry)); break;
        case 3: bcc.push_back(std::move(entry)); break;
        default: to.push_back(std::move(entry)); break;
      }
    }
  }

  // options_ and named_ are references, so both must outlive the reader; ReadMsgFile holds them
  // for the whole read, nested readers included.
  const ReaderOptions& options_;
  const NamedProperties& named_;
  int depth_;
  Message message_;
  // Recipients and attachments store their 8-bit strings as their item does.
  TextEncodingPtr childStrings_ = EncodingWindows1252();
};

}  // namespace

// If there is no compound file or no root storage, the result is an empty text/plain message with
// one defect quoting the open failure, or "no root storage" when none is given.
Message ReadMsgFile(std::string_view bytes, const ReaderOptions& options) {
  CompoundOpenResult opened = CompoundFile::Open(bytes);
  std::optional<CompoundStorage> root;
  if (opened.File) root = opened.File->Root();
  if (!root) {
    Message message;
    message.Mime.Type = ContentType("text/plain; charset=utf-8");
    message.Mime.Charset = "utf-8";
    message.IsMime = true;
    message.Defects.push_back({DefectKind::MalformedOutlookItem, "",
                               "The Outlook item cannot be read: " +
                                   (opened.Failure.empty() ? std::string("no root storage") : opened.Failure) + ".",
                               ""});
    return message;
  }
  // The named mapping is read once from the root and shared by reference with every nested reader.
  const NamedProperties named(*root);
  return MsgItemReader(options, named, 0).Read(*root, PropertyStreamKind::TopMessage);
}

}  // namespace vellox
