#include "mail/mime/message_reader.h"

#include "mail/mime/header_block.h"
#include "mail/mime/mime_writer.h"
#include "mail/header_text.h"
#include "mail/mime/mime_part_decoder.h"
#include "mail/mime/part_decoder_registry.h"
#include "mail/text_encoding.h"
#include "mail/utf8_text.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

void DropNuls(std::string& text) {
  if (text.find('\0') != std::string::npos) std::erase(text, '\0');
}

// Deletes the last line when it is empty (one line at most).
void DropLastBlankLine(TextLines& list) {
  if (!list.empty() && list.back().empty()) list.pop_back();
}

Defect DefectOf(PartProblem problem, std::string part) {
  return {problem.Kind, std::move(part), std::move(problem.Text), std::move(problem.Detail)};
}

std::string ChildPath(const std::string& containerPath, size_t number) {
  return containerPath.empty() ? std::to_string(number)
                               : containerPath + "." + std::to_string(number);
}

// Converts part bytes from `charset` to UTF-8 lines, cut at CR LF, CR or
// LF; NUL bytes are dropped.
TextLines DecodeTextByCharset(std::string_view bytes, std::string_view charset) {
  TextLines lines;
  const TextEncodingPtr encoding = EncodingForCharset(charset);
  // These encodings keep valid UTF-8 as it is (without a byte-order mark):
  // then the lines come from the bytes themselves, with no converted copy.
  const bool keepsValidUtf8 =
      encoding == EncodingUTF8() || encoding == Encoding8Bit() || encoding == EncodingASCII();
  if (keepsValidUtf8 && IsValidUtf8(bytes) && bytes.find('\0') == std::string_view::npos) {
    lines.Assign(WithoutUtf8ByteOrderMark(bytes));
    return lines;
  }
  std::string text = encoding->ToUtf8(bytes);
  DropNuls(text);
  lines.Assign(text);
  return lines;
}

}  // namespace

MessageReader::MessageReader(ByteSource& source, ReaderOptions options)
    : options_(std::move(options)),
      lines_(source),
      context_{lines_, boundaries_, message_} {}

Message MessageReader::Read() {
  ReadHeaderBlock();
  ReadBody();
  EndSignedCopies({}, true);
  NoteOpenMultiparts();
  RereadLegacyHeaderLines();
  return std::move(message_);
}

void MessageReader::ReadHeaderBlock() {
  HeaderBlock block = vellox::ReadHeaderBlock(lines_, HeaderBlockOf::Message);
  for (std::string& line : block.Lines) {
    // Valid UTF-8 is kept as it is (HeaderBytesToText would copy it): a
    // header line may be hundreds of megabytes long.
    if (IsValidUtf8(line)) {
      message_.Headers.Add(std::move(line));
    } else {
      message_.Headers.Add(HeaderBytesToText(line));
      legacyHeaderLines_.emplace_back(message_.Headers.Count() - 1, std::move(line));
    }
  }
  if (block.MissingSeparator)
    message_.Defects.push_back({DefectKind::MissingHeaderBodySeparator, "", kMissingSeparatorText, ""});
  ReadHeaderValues(message_);
  if (message_.Mime.Type.Is("multipart")) message_.Kind = PartKind::Multipart;
  // Any type with a boundary is read for parts: senders put one on types
  // other than multipart too.
  std::string boundary = message_.Mime.Type.Param("boundary");
  if (!boundary.empty()) boundaries_.Push({std::move(boundary), nullptr, 0});
}

void MessageReader::ReadBody() {
  const MimeHeader& mime = message_.Mime;
  const std::string& transfer = mime.TransferEncoding;
  bool unlistedEncoding;
  if (transfer.empty())
    unlistedEncoding = mime.Type.Is("application/mac-binhex40");
  else
    unlistedEncoding = !mime.Type.Is("multipart") && !IsMimeTransferEncoding(transfer);

  const bool encodedBody = SameText(transfer, "base64") || SameText(transfer, "quoted-printable");
  // A body its sender marks as an attachment is one, MIME-Version or not.
  const bool attachedBody = mime.Disposition.Kind() == DispositionKind::Attachment;
  if ((!unlistedEncoding && message_.IsMime && boundaries_.Count() > 0) ||
      (!message_.IsMime && !encodedBody && !attachedBody)) {
    ReadLineByLine();
    return;
  }

  // Single part: the message's own header describes the one part.
  message_.SinglePartBody = true;
  auto mimeDecoder = std::make_unique<MimePartDecoder>(context_);
  mimeDecoder->BodyFromMessage = true;
  std::unique_ptr<PartDecoder> decoder = std::move(mimeDecoder);
  decoder->ReadPartHeader();
  // A text in a transfer encoding nobody knows cannot be read as text: it
  // is kept as data, as sent.
  if (decoder->Kind == DecodedPartKind::Text && !unlistedEncoding)
    ReadSingleText(*decoder);
  else
    ReadSingleFile(*decoder);
}

void MessageReader::ReadSingleText(PartDecoder& decoder) {
  TextSink buffer;
  PartBodyResult r = decoder.ReadPartBody(buffer);
  message_.Text =
      DecodeTextByCharset(buffer.View(), TextCharset(message_.Mime.Charset, buffer.View()));
  if (r.Problem) message_.Defects.push_back(DefectOf(std::move(*r.Problem), ""));
}

void MessageReader::ReadSingleFile(PartDecoder& decoder) {
  message_.Kind = PartKind::Data;
  PartBodyResult r = decoder.ReadPartBody(message_.Data.BeginWrite(options_.DataFolder));
  message_.Data.EndWrite();
  message_.FileName = decoder.FileName;
  message_.TransferEncoding = decoder.TransferEncoding;
  if (message_.Mime.Type.Is("application/mac-binhex40")) message_.TransferEncoding = "binhex40";
  if (r.Problem) message_.Defects.push_back(DefectOf(std::move(*r.Problem), ""));
}

void MessageReader::ReadLineByLine() {
  const auto encoding = EncodingForCharset(
      options_.Charset.empty() ? std::string_view(message_.Mime.Charset) : options_.Charset);
  while (!endOfMessage_) {
    MessageLine line = lines_.ReadMessageLine();
    if (line.EndOfMessage) break;
    // Text between parts (a multipart's epilogue) may be signed content.
    if (!signedCopies_.empty()) EndSignedCopies(boundaries_.Match(line.Text), false);
    std::unique_ptr<PartDecoder> decoder = FindDecoderForLine(context_, line);
    if (!decoder) {
      std::string text = encoding->ToUtf8(line.Text);
      DropNuls(text);
      message_.Text.push_back(text);
      continue;
    }
    DropLastBlankLine(message_.Text);
    while (decoder) {
      StartSignedCopy(*decoder);
      decoder->ReadPartHeader();
      switch (decoder->Kind) {
        case DecodedPartKind::Text:
        case DecodedPartKind::Attachment: StorePart(decoder); break;
        case DecodedPartKind::Ignore: decoder.reset(); break;
        case DecodedPartKind::End:
          decoder.reset();
          endOfMessage_ = true;
          break;
      }
    }
  }
  DropLastBlankLine(message_.Text);
}

void MessageReader::StorePart(std::unique_ptr<PartDecoder>& decoder) {
  const MimeHeader& mime = decoder->Mime;
  // The part goes into the innermost open multipart, before its content is
  // read: the parts inside it follow it.
  const BoundaryStack::Entry* top = boundaries_.Top();
  const size_t containerLevel = boundaries_.Count();
  const auto containerPath = [this, containerLevel] {
    return containerLevel == 0 ? std::string() : boundaries_.PathTo(containerLevel - 1);
  };
  MessageParts& siblings = top != nullptr && top->Multipart != nullptr ? top->Multipart->Children
                                                                       : message_.Children;
  const size_t number = siblings.size() + 1;
  const bool multipart = mime.Type.Is("multipart");
  const PartKind kind = multipart                               ? PartKind::Multipart
                        : decoder->Kind == DecodedPartKind::Text ? PartKind::Text
                                                                 : PartKind::Data;
  siblings.push_back(std::make_unique<MessagePart>(kind));
  MessagePart& part = *siblings.back();
  part.Headers = std::move(decoder->Headers);
  part.Mime = mime;
  if (multipart) {
    const auto* mimeDecoder = dynamic_cast<const MimePartDecoder*>(decoder.get());
    boundaries_.Push({mimeDecoder != nullptr ? mimeDecoder->Boundary : boundaries_.TopBoundary(),
                      &part, number});
  }

  PartBodyResult r;
  if (kind == PartKind::Data) {
    r = decoder->ReadPartBody(part.Data.BeginWrite(options_.DataFolder));
    part.Data.EndWrite();
  } else {
    // The line end before the delimiter is not part of the text, so its
    // last line, even an empty one, is the sender's.
    TextSink buffer;
    r = decoder->ReadPartBody(buffer);
    part.Text = DecodeTextByCharset(buffer.View(), TextCharset(mime.Charset, buffer.View()));
  }
  endOfMessage_ = r.EndOfMessage;
  EndSignedCopies(r.Delimiter, r.EndOfMessage);

  // Known once the content is read: a uuencode "begin" line names the file
  // and tells the encoding.
  part.FileName = decoder->FileName;
  part.TransferEncoding = decoder->TransferEncoding;
  if (kind == PartKind::Data && mime.Type.Is("application/mac-binhex40"))
    part.TransferEncoding = "binhex40";
  // The path from the stack, before the delimiter closes anything.
  for (std::optional<PartProblem>* problem : {&decoder->HeaderProblem, &r.Problem})
    if (*problem)
      message_.Defects.push_back(DefectOf(std::move(**problem), ChildPath(containerPath(), number)));
  decoder = FollowDelimiter(r.Delimiter);
}

void MessageReader::StartSignedCopy(const PartDecoder& next) {
  const auto* mime = dynamic_cast<const MimePartDecoder*>(&next);
  const BoundaryStack::Entry* top = boundaries_.Top();
  if (mime == nullptr || mime->BodyFromMessage || top == nullptr) return;
  MessagePart& container = top->Multipart != nullptr ? *top->Multipart : message_;
  const size_t level = boundaries_.Count() - 1;
  if (!container.Mime.Type.Is("multipart/signed") || !container.Children.empty() ||
      (!signedCopies_.empty() && signedCopies_.back().Level >= level))
    return;
  auto copy = std::make_unique<LineCopy>(container.SignedContent.BeginWrite(options_.DataFolder));
  lines_.AddCopy(*copy);
  signedCopies_.push_back({&container, level, std::move(copy)});
}

void MessageReader::EndSignedCopies(const DelimiterMatch& delimiter, bool endOfMessage) {
  while (!signedCopies_.empty()) {
    SignedCopy& innermost = signedCopies_.back();
    if (!endOfMessage && (delimiter.Kind == DelimiterKind::None || delimiter.Level > innermost.Level))
      return;
    lines_.RemoveCopy(*innermost.Copy);
    innermost.Signed->SignedContent.EndWrite();
    signedCopies_.pop_back();
  }
}

std::unique_ptr<PartDecoder> MessageReader::FollowDelimiter(const DelimiterMatch& delimiter) {
  boundaries_.Unwind(delimiter);
  if (delimiter.Kind != DelimiterKind::Start) return nullptr;
  return std::make_unique<MimePartDecoder>(context_);
}

void MessageReader::NoteOpenMultiparts() {
  // The outermost multipart left open: the ones inside it ran to the end
  // with it, and naming each would cost as much as the message nests.
  for (size_t level = 0; level < boundaries_.Count(); ++level) {
    const BoundaryStack::Entry& open = boundaries_.Entries()[level];
    const ContentType& type = open.Multipart != nullptr ? open.Multipart->Mime.Type : message_.Mime.Type;
    if (!type.Is("multipart")) continue;
    message_.Defects.push_back({DefectKind::MissingEndBoundary, boundaries_.PathTo(level),
                                "no closing delimiter \"--" + open.Boundary +
                                    "--\": the parts run to the end of the message",
                                open.Boundary});
    return;
  }
}

void MessageReader::RereadLegacyHeaderLines() {
  if (legacyHeaderLines_.empty()) return;
  // Senders that write raw 8-bit headers (KOI8-R, EUC-KR, GB2312...) write
  // their text in the same charset, and most declare it there.
  // A charset the person chose comes first.
  std::string charset = options_.Charset;
  if (charset.empty() && (message_.SinglePartBody || !message_.Mime.Type.Is("multipart"))) {
    if (message_.Mime.Type.Is("text")) charset = message_.Mime.Charset;
  }
  if (charset.empty()) {
    bool found = false;
    ForEachPart(message_.Children, [&](const MessagePart& part, size_t, size_t) {
      if (found || part.Kind != PartKind::Text) return;
      found = true;
      charset = part.Mime.Charset;
    });
  }
  const TextEncodingPtr encoding = EncodingForCharset(charset);
  if (charset.empty() || encoding == Encoding8Bit() || encoding == EncodingASCII() ||
      encoding == EncodingUTF8())
    return;
  for (const auto& [index, raw] : legacyHeaderLines_)
    message_.Headers.Replace(index, HeaderBytesToText(raw, *encoding));
  ReadFieldValues(message_);
}

std::string_view MessageReader::TextCharset(std::string_view declared,
                                           std::string_view bytes) const {
  if (options_.Charset.empty()) return declared;
  // A text its label and its bytes both show to be UTF-8 is not mislabelled.
  if (!declared.empty() && EncodingForCharset(declared) == EncodingUTF8() && IsValidUtf8(bytes))
    return declared;
  return options_.Charset;
}

Message ReadMessage(ByteSource& source, const ReaderOptions& options) {
  return MessageReader(source, options).Read();
}

const Message& OpenAttachedMessage(MessagePart& part, const ReaderOptions& options) {
  if (!part.Attached) {
    const std::unique_ptr<ByteSource> source = part.Data.OpenSource();
    part.Attached = std::make_unique<Message>(ReadMessage(*source, options));
  }
  return *part.Attached;
}

const DataFile& AttachedMessageData(MessagePart& part, const ReaderOptions& options) {
  if (!part.Data.HasData() && part.Attached) part.Data = WriteMimeFile(*part.Attached, options.DataFolder);
  return part.Data;
}

}  // namespace vellox
