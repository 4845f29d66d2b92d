/*
 * Reads one message from a byte source. ReadMessage wraps the source in a LineReader that the
 * private methods share through lines_, reads the header block, and reads the body only when the
 * header ended normally and more than headers is wanted. ReadMessageBody chooses one of three
 * paths: capture of the raw body as text, a single part described by the message's own header, or
 * a scan that keeps lines as body text until the decoder registry recognises a part start. Part
 * decoders are chained: each store call reads one part body and replaces the caller's decoder with
 * the next one its result names, and endOfMessage_ stops the scan. Stored parts take their parent
 * from the boundary stack, and PartGuard takes a part back off the message if filling it throws.
 */
#include "mail/message_reader.h"

#include <algorithm>
#include <cstring>

#include "mail/part_decoder_registry.h"
#include "mail/header_params.h"
#include "mail/header_text.h"
#include "mail/message.h"
#include "mail/mime_part_decoder.h"
#include "mail/text_encoding.h"
#include "mail/utf8_text.h"
#include "shared/text_util.h"
#include "mail/utf8_text.h"
#include "mail/uue_part_decoder.h"

namespace vellox {

namespace {

// Scans first so that text with no NUL is never passed through erase.
void DropNuls(std::string& text) {
  if (text.find('\0') != std::string::npos) std::erase(text, '\0');
}

bool IsListedEncoding(std::string_view t) {
  for (std::string_view known : {"7bit", "quoted-printable", "base64", "8bit", "binary"})
    if (SameText(t, known)) return true;
  return false;
}

// The value of a part's header: from the message for a single-part body,
// else from the decoder's header lines.
std::string PartHeader(const Message& message, const PartDecoder& decoder,
                       std::string_view name) {
  // For a single-part body the decoder's own header lines are not consulted, because the message
  // header is the part's header.
  return message.SinglePartBody ? message.Headers.ValueOf(name) : decoder.HeaderValue(name);
}

// The properties every stored part takes from its header.
void ApplyPartHeaders(const Message& message, const PartDecoder& decoder,
                      MessagePart& part) {
  part.SetContentID(PartHeader(message, decoder, "Content-ID"));
  part.SetContentLocation(PartHeader(message, decoder, "Content-Location"));
  part.SetContentDescription(PartHeader(message, decoder, "Content-Description"));
  part.SetContentDisposition(PartHeader(message, decoder, "Content-Disposition"));
  // Only a part read from a multipart has header lines of its own; a field whose name the part's
  // Headers already hold is not copied into ExtraHeaders.
  if (!message.SinglePartBody) {
    for (const HeaderField& field : decoder.Headers)
      if (part.Headers.IndexOfHeader(field.Name) < 0)
        part.ExtraHeaders.AddHeader(field.Name, field.Value);
  }
  part.FileName = decoder.FileName;
}

// A multipart part keeps its transfer encoding only when that encoding is empty or an identity
// one; any other is cleared.
void DropNonIdentityTransferOfMultipart(MessagePart& part, std::string_view contentType) {
  const std::string transfer = part.ContentTransfer();
  if (HeaderMediaTypeIs(contentType, "multipart") && !transfer.empty() &&
      !IsIdentityTransferEncoding(transfer))
    part.SetContentTransfer("");
}

// Removes `part` (the last one) from the message when storing it fails.
class PartGuard {
 public:
  // Records the part count at construction; unless Release comes first, the destructor cuts the
  // list back to that count. This also runs when a store step throws, so no half-filled part stays
  // in the message.
  explicit PartGuard(MessageParts& parts) : parts_(parts), size_(parts.size()) {}
  ~PartGuard() {
    if (armed_ && parts_.size() > size_) parts_.resize(size_);
  }
  void Release() { armed_ = false; }

 private:
  MessageParts& parts_;
  size_t size_;
  bool armed_ = true;
};

}  // namespace

void DropLastBlankLine(TextLines& list) {
  if (!list.empty() && list.back().empty()) list.pop_back();
}

void DecodeTextByCharset(std::string_view bytes, TextLines& list,
                         std::string_view charset) {
  list.clear();
  const TextEncodingPtr encoding = EncodingForCharset(charset);
  // These encodings keep valid UTF-8 as it is (without a byte-order mark):
  // then the lines come from the bytes themselves, with no converted copy.
  const bool keepsValidUtf8 =
      encoding == EncodingUTF8() || encoding == Encoding8Bit() || encoding == EncodingASCII();
  // Example: charset utf-8 with valid bytes and no NUL gives lines straight from the input, minus
  // a leading byte-order mark; the same bytes under a charset outside these three go through
  // ToUtf8 and then lose their NULs.
  if (keepsValidUtf8 && IsValidUtf8(bytes) && bytes.find('\0') == std::string_view::npos) {
    list.Assign(WithoutUtf8ByteOrderMark(bytes));
    return;
  }
  std::string text = encoding->ToUtf8(bytes);
  DropNuls(text);
  list.Assign(text);
}

void DecodeTextByContentType(std::string_view bytes, TextLines& list,
                             std::string_view contentType) {
  DecodeTextByCharset(bytes, list, HeaderParam(contentType, "charset", HeaderQuoting::Mime));
}

void MessageReader::ReadMessage(Message& message, ByteSource& source, bool headersOnly) {
  LineReader lines(source);
  // lines is local, so the Reset guard sets lines_ back to null on every way out, exceptions
  // included, and lines_ never points to a finished reader.
  lines_ = &lines;
  struct Reset {
    LineReader*& p;
    ~Reset() { p = nullptr; }
  } reset{lines_};
  endOfMessage_ = false;
  // ReadHeaderBlock returns "." when the data ended inside the header; then there is no body to
  // read.
  if (ReadHeaderBlock(message).empty() && !headersOnly) ReadMessageBody(message);
}

std::string MessageReader::ReadHeaderBlock(Message& message) {
  std::string last;
  for (;;) {
    MessageLine line = lines_->ReadMessageLine();
    if (line.endOfMessage) {
      last = ".";
      break;
    }
    if (line.text.empty()) break;
    // Valid UTF-8 is kept as it is (HeaderBytesToText would copy it): a
    // header line may be hundreds of megabytes long.
    if (IsValidUtf8(line.text))
      message.Headers.Add(std::move(line.text));
    else
      message.Headers.Add(HeaderBytesToText(line.text));
  }
  // Runs after the last header line, so it sees the whole block even when the data ended inside
  // it.
  message.ApplyHeaders();
  return last;
}

void MessageReader::ReadMessageBody(Message& message) {
  const std::string& t = message.ContentTransferEncoding;
  // Marks a body that the single-part path stores as an attachment even when its header reads as
  // text. Example: no transfer encoding with type application/mac-binhex40 gives true; a multipart
  // with any encoding gives false; text/plain with x-uuencode gives true because x-uuencode is not
  // one of the five listed.
  bool unlistedEncoding;
  if (t.empty())
    unlistedEncoding = HeaderMediaTypeIs(message.ContentType, "application/mac-binhex40");
  else if (HeaderMediaTypeIs(message.ContentType, "multipart"))
    unlistedEncoding = false;
  else
    unlistedEncoding = !IsListedEncoding(t);

  // Capture joins every line up to the end of data with CR LF, then cuts the result into lines
  // again in the message's charset; no decoder is made and no part is stored.
  if (message.NoDecode) {  // capture: the body as it stands
    std::string bytes;
    for (MessageLine line = lines_->ReadMessageLine(); !line.endOfMessage;
         line = lines_->ReadMessageLine()) {
      bytes += line.text;
      bytes += "\r\n";
    }
    DecodeTextByCharset(bytes, message.Body, message.CharSet);
    return;
  }
  const bool encodedBody = SameText(t, "base64") || SameText(t, "quoted-printable");
  // Scan mode serves a MIME message with open boundaries and a listed or empty encoding, and a
  // plain-text message whose body is not base64 or quoted-printable; every other message is read
  // as one part.
  if ((!unlistedEncoding && message.Encoding == MessageEncoding::Mime && message.Boundaries.Count() > 0) ||
      (message.Encoding == MessageEncoding::PlainText && !encodedBody)) {
    ReadScanMode(message);
    return;
  }

  // Single part: the message's own header describes the one part.
  message.SinglePartBody = true;
  // With no scan there is no outer part to be the parent of a multipart part, so -1 is used.
  previousParent_ = -1;
  auto mime = std::make_unique<MimePartDecoder>(message, *lines_);
  mime->BodyFromMessage = true;
  std::unique_ptr<PartDecoder> decoder = std::move(mime);
  decoder->ReadPartHeader();
  // Only Text and Attachment are stored here; any other kind stores nothing.
  if (decoder->PartKind == DecodedPartKind::Text) {
    if (unlistedEncoding)
      StoreAttachmentPart(message, decoder);
    else
      StoreTextPart(message, decoder, true);
  } else if (decoder->PartKind == DecodedPartKind::Attachment) {
    StoreAttachmentPart(message, decoder);
  }
}

void MessageReader::ReadScanMode(Message& message) {
  const auto encoding = EncodingForCharset(message.CharSet);
  // The store calls set endOfMessage_ from their part result, and an End part sets it too; either
  // stops the scan even if lines remain.
  while (!endOfMessage_) {
    MessageLine line = lines_->ReadMessageLine();
    if (line.endOfMessage) break;
    std::unique_ptr<PartDecoder> decoder =
        PartDecoderRegistry::FindDecoderForLine(message, *lines_, line);
    // A line that no decoder claims is body text, converted with the message's charset.
    if (!decoder) {
      std::string text = encoding->ToUtf8(line.text);
      DropNuls(text);
      message.Body.push_back(std::move(text));
      continue;
    }
    // The blank line just before a part start belongs to no text, so one such line is dropped from
    // the body.
    DropLastBlankLine(message.Body);
    while (decoder) {
      // Taken before the part header is read, so a part whose own type is multipart gets the
      // parent as it stood before that header, not the one current after it.
      previousParent_ = message.Boundaries.TopParent();
      decoder->ReadPartHeader();
      switch (decoder->PartKind) {
        case DecodedPartKind::Text: StoreTextPart(message, decoder, false); break;
        case DecodedPartKind::Attachment: StoreAttachmentPart(message, decoder); break;
        // Each store call replaces decoder with the next in the chain, or null when none follows;
        // Ignore and End clear it here, and either way a null decoder ends the inner loop.
        case DecodedPartKind::Ignore: decoder.reset(); break;
        case DecodedPartKind::End:
          decoder.reset();
          endOfMessage_ = true;
          break;
      }
    }
  }
  // The blank line before the end of data is dropped as well.
  DropLastBlankLine(message.Body);
}

void MessageReader::StoreTextPart(Message& message, std::unique_ptr<PartDecoder>& decoder,
                                     bool intoBody) {
  // Taken before ReadPartBody, so it is the parent that was current when the part's body began.
  const int currentParent = message.Boundaries.TopParent();
  TextSink buffer;
  PartBodyResult r = decoder->ReadPartBody(buffer);
  endOfMessage_ = r.endOfMessage;
  if (intoBody) {
    DecodeTextByCharset(buffer.View(), message.Body, message.CharSet);
  } else {
    // The part is pushed before it is filled; if any later step throws, the guard takes it off
    // again.
    PartGuard guard(message.Parts);
    auto owned = std::make_unique<TextPart>(&message);
    TextPart& text = *owned;
    message.Parts.push_back(std::move(owned));
    const std::string contentType = PartHeader(message, *decoder, "Content-Type");
    // The line end before the delimiter is not part of the text, so its last
    // line, even an empty one, is the sender's.
    DecodeTextByContentType(buffer.View(), text.Body, contentType);
    // A part whose type is multipart hangs under previousParent_; any other part hangs under
    // currentParent.
    text.ParentPart = HeaderMediaTypeIs(contentType, "multipart") ? previousParent_ : currentParent;
    text.SetContentType(text.DefaultContentType(contentType));
    text.CharSet = HeaderParam(contentType, "charset", HeaderQuoting::Mime);
    text.SetContentTransfer(Trim(PartHeader(message, *decoder, "Content-Transfer-Encoding")));
    ApplyPartHeaders(message, *decoder, text);
    DropNonIdentityTransferOfMultipart(text, contentType);
    guard.Release();
  }
  // r.next may be null, which ends the caller's chain loop.
  decoder = std::move(r.next);
}

void MessageReader::StoreAttachmentPart(Message& message,
                                           std::unique_ptr<PartDecoder>& decoder) {
  const int currentParent = message.Boundaries.TopParent();
  PartGuard guard(message.Parts);
  auto owned = std::make_unique<AttachmentPart>(&message);
  AttachmentPart& attachment = *owned;
  message.Parts.push_back(std::move(owned));

  // The attachment's bytes go straight into its data sink; EndData closes that sink before any
  // header fields are applied.
  PartBodyResult r = decoder->ReadPartBody(attachment.BeginData());
  attachment.EndData();
  endOfMessage_ = r.endOfMessage;

  const std::string contentType = PartHeader(message, *decoder, "Content-Type");
  attachment.ParentPart = HeaderMediaTypeIs(contentType, "multipart") ? previousParent_ : currentParent;
  attachment.SetContentType(attachment.DefaultContentType(contentType));
  attachment.CharSet = HeaderParam(contentType, "charset", HeaderQuoting::Mime);
  // A UuePartDecoder reports its own CodingType, a BinHex content type gets "binhex40", and any
  // other part takes its trimmed Content-Transfer-Encoding header.
  if (const auto* uue = dynamic_cast<const UuePartDecoder*>(decoder.get()))
    attachment.SetContentTransfer(uue->CodingType);
  else if (HeaderMediaTypeIs(attachment.ContentType(), "application/mac-binhex40"))
    attachment.SetContentTransfer("binhex40");
  else
    attachment.SetContentTransfer(Trim(PartHeader(message, *decoder, "Content-Transfer-Encoding")));
  ApplyPartHeaders(message, *decoder, attachment);
  DropNonIdentityTransferOfMultipart(attachment, contentType);
  guard.Release();
  decoder = std::move(r.next);
}

}  // namespace vellox
