#include "mail/mime_part_decoder.h"

#include "mail/base64_decoder.h"
#include "mail/binhex_decoder.h"
#include "mail/encoded_words.h"
#include "mail/header_params.h"
#include "mail/header_text.h"
#include "mail/message.h"
#include "mail/quoted_printable_decoder.h"
#include "mail/uuencoded_body_decoder.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

std::string_view DropLeading(std::string_view s, bool controlsToo) {
  size_t i = 0;
  while (i < s.size() &&
         (s[i] == ' ' || s[i] == '\t' || (controlsToo && static_cast<unsigned char>(s[i]) < 0x20)))
    ++i;
  return s.substr(i);
}

}  // namespace

std::string PartFileName(std::string_view contentType, std::string_view disposition) {
  std::string v = HeaderParam(disposition, "filename", HeaderQuoting::Mime);
  if (v.empty()) v = HeaderParam(contentType, "name", HeaderQuoting::Mime);
  if (v.empty()) return {};
  return CleanPartFileName(DecodeHeaderText(v));
}

MimePartDecoder::MimePartDecoder(Message& owner, LineReader& lines)
    : PartDecoder(owner, lines), Boundary(owner.Boundaries.TopBoundary()) {
  const std::string& t = owner.ContentTransferEncoding;
  BodyFromMessage = !t.empty() && !HeaderMediaTypeIs(owner.ContentType, "multipart") &&
                    !IsIdentityTransferEncoding(t);
}

std::string MimePartDecoder::TypeOrDefault(std::string_view contentType) const {
  const std::string main = HeaderMainValue(contentType);
  if (main.find('/') != std::string::npos) return std::string(contentType);
  // No type, or none that can be read (RFC 2045 5.2): text/plain, but
  // message/rfc822 for the parts of a digest (RFC 2046 5.1.5).
  const int parent = owner_.Boundaries.TopParent();
  std::string parentType = owner_.ContentType;
  if (parent >= 0)
    parentType = static_cast<size_t>(parent) < owner_.Parts.size()
                     ? owner_.Parts[static_cast<size_t>(parent)]->ContentType()
                     : std::string();
  return HeaderMediaTypeIs(parentType, "multipart/digest") ? "message/rfc822" : "text/plain";
}

void MimePartDecoder::ClassifyPart(std::string_view contentType,
                                         std::string_view disposition) {
  FileName = PartFileName(contentType, disposition);
  PartKind = HeaderMediaTypeIn(TypeOrDefault(contentType), {"text", "multipart"}) &&
                     !HeaderValueIs(disposition, "attachment")
                 ? DecodedPartKind::Text
                 : DecodedPartKind::Attachment;
}

void MimePartDecoder::ReadPartHeader() {
  if (BodyFromMessage) {
    ClassifyPart(owner_.ContentType, owner_.ContentDisposition);
    return;
  }
  for (;;) {
    MessageLine line = lines_.ReadMessageLine();
    if (line.endOfMessage) {
      PartKind = DecodedPartKind::End;
      return;
    }
    if (line.text.empty()) break;
    std::string text = HeaderBytesToText(line.text);
    if (text[0] == ' ' || text[0] == '\t') {
      if (!Headers.empty()) {
        Headers.back().Value += ' ';
        Headers.back().Value += DropLeading(text, true);
      } else {
        Headers.push_back(SplitHeaderField(DropLeading(text, false)));
      }
    } else {
      Headers.push_back(SplitHeaderField(text));
    }
  }
  const std::string contentType = HeaderValue("Content-Type");
  if (HeaderMediaTypeIs(contentType, "multipart")) {
    const int index = static_cast<int>(owner_.Parts.size());
    std::string b = HeaderParam(contentType, "boundary", HeaderQuoting::Mime);
    if (b.empty()) {
      owner_.Boundaries.Push(Boundary, index);
    } else {
      owner_.Boundaries.Push(b, index);
      Boundary = std::move(b);
    }
  }
  ClassifyPart(contentType, HeaderValue("Content-Disposition"));
}

PartBodyResult MimePartDecoder::ReadPartBody(ByteSink& destination) {
  std::string contentType, transfer;
  if (BodyFromMessage) {
    contentType = owner_.ContentType;
    transfer = owner_.ContentTransferEncoding;
  } else {
    contentType = HeaderValue("Content-Type");
    // Part header values keep their trailing blanks; "base64 " is base64.
    transfer = Trim(HeaderValue("Content-Transfer-Encoding"));
  }
  if (!transfer.empty() && HeaderMediaTypeIs(contentType, "multipart") &&
      !IsIdentityTransferEncoding(transfer))
    transfer.clear();
  if (transfer.empty()) {
    if (HeaderValueIs(contentType, "application/mac-binhex40"))
      transfer = "binhex40";
    else if (!HeaderValueIs(contentType, "application/octet-stream"))
      transfer = "7bit";
  }

  std::unique_ptr<TransferDecoder> decoder;
  bool binhex = false;
  if (SameText(transfer, "base64")) {
    decoder = std::make_unique<Base64LineDecoder>();
  } else if (SameText(transfer, "quoted-printable")) {
    decoder = std::make_unique<QuotedPrintableDecoder>();
  } else if (SameText(transfer, "binhex40")) {
    decoder = std::make_unique<BinHexDecoder>();
    binhex = true;
  } else if (IsUuencodeTransferEncoding(transfer)) {
    decoder = std::make_unique<UuencodedBodyDecoder>();
  }
  if (decoder) decoder->BeginDecoding(destination);

  std::string collected;  // BinHex needs its whole text at once
  auto write = [&](std::string_view bytes) {
    if (bytes.empty()) return;
    if (binhex)
      collected.append(bytes);
    else if (decoder)
      decoder->DecodeChunk(bytes);
    else
      destination.Write(bytes);
  };

  // The content is the bytes between the header and the delimiter line as
  // they stand, line ends included, except the line end just before the
  // delimiter, which belongs to it (RFC 2046 5.1.1). The end-of-message line
  // counts as a delimiter too: the reader's stream puts a line end of its own
  // before it. So each line's end is written only once another line of the
  // content follows.
  PartBodyResult result;
  std::string_view pendingEnding;
  MessageLine line;  // reused for every line of the part
  for (;;) {
    if (PendingFirstLine) {
      line = std::move(*PendingFirstLine);
      PendingFirstLine.reset();
    } else {
      // Lines that cannot be a delimiter go in blocks.
      const std::string_view run = lines_.ReadPlainLines();
      if (!run.empty()) {
        const std::string_view ending =
            LineEndText(run.substr(run.size() - (run.ends_with("\r\n") ? 2 : 1)));
        write(pendingEnding);
        write(run.substr(0, run.size() - ending.size()));
        pendingEnding = ending;
        continue;
      }
      lines_.ReadMessageLine(line);
    }
    if (line.endOfMessage) {
      result.endOfMessage = true;
      break;
    }
    if (const DelimiterMatch match = owner_.Boundaries.Match(line.text);
        match.kind != DelimiterKind::None) {
      owner_.Boundaries.Unwind(match);
      if (match.kind == DelimiterKind::Start)
        result.next = std::make_unique<MimePartDecoder>(owner_, lines_);
      break;
    }
    write(pendingEnding);
    write(line.text);
    pendingEnding = line.ending;
  }
  if (binhex) decoder->DecodeChunk(collected);
  if (decoder) decoder->EndDecoding();
  if (const auto* uu = dynamic_cast<const UuencodedBodyDecoder*>(decoder.get());
      uu != nullptr && FileName.empty() && !uu->BeginName().empty())
    FileName = CleanPartFileName(uu->BeginName());
  return result;
}

}  // namespace vellox
