#include "mail/mime/mime_part_decoder.h"

#include <cctype>

#include "mail/mime/base64_decoder.h"
#include "mail/mime/binhex_decoder.h"
#include "mail/mime/header_block.h"
#include "mail/header_params.h"
#include "mail/header_text.h"
#include "mail/mail_error.h"
#include "mail/mime/quoted_printable_decoder.h"
#include "mail/mime/uuencoded_body_decoder.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

// MIME's own encodings and the two older ones a part may still name.
bool IsKnownTransferEncoding(std::string_view encoding) {
  return IsMimeTransferEncoding(encoding) || SameText(encoding, "binhex40") ||
         IsUuencodeTransferEncoding(encoding);
}

}  // namespace

MimePartDecoder::MimePartDecoder(ReadingContext& context)
    : PartDecoder(context), Boundary(context.OpenMultiparts.TopBoundary()) {
  const MimeHeader& message = context.Owner.Mime;
  BodyFromMessage =
      !message.TransferEncoding.empty() && !IsIdentityTransferEncoding(message.TransferEncoding);
}

void MimePartDecoder::Classify() {
  FileName = Mime.FileName;
  TransferEncoding = Mime.TransferEncoding;
  // Plain text and HTML are read as text; other text with a file name of
  // its own (a script, a calendar file) is a file the sender attached,
  // unless the sender asks for it to be shown inline.
  const DispositionKind disposition = Mime.Disposition.Kind();
  const bool readable =
      Mime.Type.Is("text/plain") || Mime.Type.Is("text/html") || Mime.Type.Is("multipart") ||
      (Mime.Type.Is("text") && (FileName.empty() || disposition == DispositionKind::Inline));
  Kind = readable && disposition != DispositionKind::Attachment
             ? DecodedPartKind::Text
             : DecodedPartKind::Attachment;
}

void MimePartDecoder::ReadPartHeader() {
  if (BodyFromMessage) {
    Mime = context_.Owner.Mime;
    Classify();
    return;
  }
  HeaderBlock block = ReadHeaderBlock(context_.Lines, HeaderBlockOf::Part);
  if (block.EndOfMessage) {
    Kind = DecodedPartKind::End;
    return;
  }
  if (block.MissingSeparator)
    HeaderProblem = PartProblem{DefectKind::MissingHeaderBodySeparator, kMissingSeparatorText, ""};
  for (const std::string& line : block.Lines) Headers.Add(HeaderBytesToText(line));
  Mime = ReadMimeHeader([this](std::string_view name) { return Headers.ValueOf(name); },
                        DefaultPartType(context_.ContainerType()));
  if (Mime.Type.Is("multipart")) {
    std::string boundary = Mime.Type.Param("boundary");
    if (!boundary.empty()) Boundary = std::move(boundary);
  }
  Classify();
}

PartBodyResult MimePartDecoder::ReadPartBody(ByteSink& destination) {
  PartBodyResult result;
  std::string transfer = Mime.TransferEncoding;
  if (!transfer.empty() && !IsKnownTransferEncoding(transfer))
    result.Problem = PartProblem{DefectKind::UnknownTransferEncoding,
                                 "unknown transfer encoding \"" + transfer +
                                     "\": the content is kept as it stands",
                                 transfer};
  if (transfer.empty()) {
    if (Mime.Type.Is("application/mac-binhex40"))
      transfer = "binhex40";
    else if (!Mime.Type.Is("application/octet-stream"))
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
  // delimiter, which belongs to it (RFC 2046 5.1.1). So each line's end is
  // written only once another line of the content follows; the last line of
  // the data has none.
  LineReader& lines = context_.Lines;
  std::string_view pendingEnding;
  MessageLine line;  // reused for every line of the part
  for (;;) {
    // Lines that cannot be a delimiter go in blocks.
    const std::string_view run = lines.ReadPlainLines();
    if (!run.empty()) {
      const std::string_view ending =
          LineEndText(run.substr(run.size() - (run.ends_with("\r\n") ? 2 : 1)));
      write(pendingEnding);
      write(run.substr(0, run.size() - ending.size()));
      pendingEnding = ending;
      continue;
    }
    lines.ReadMessageLine(line);
    if (line.EndOfMessage) {
      result.EndOfMessage = true;
      break;
    }
    if (const DelimiterMatch match = context_.OpenMultiparts.Match(line.Text);
        match.Kind != DelimiterKind::None) {
      result.Delimiter = match;
      break;
    }
    write(pendingEnding);
    write(line.Text);
    pendingEnding = line.Ending;
  }
  if (binhex) {
    try {
      decoder->DecodeChunk(collected);
    } catch (const MissingColonError&) {
      // Not BinHex as it should be: the text is kept for the user to see.
      destination.Write(collected);
      result.Problem = PartProblem{DefectKind::MalformedBinHex,
                                   "BinHex data without its framing colons: kept as it stands", ""};
    }
  }
  if (decoder) decoder->EndDecoding();
  if (const auto* uu = dynamic_cast<const UuencodedBodyDecoder*>(decoder.get());
      uu != nullptr && FileName.empty() && !uu->BeginName().empty())
    FileName = CleanPartFileName(uu->BeginName());
  return result;
}

}  // namespace vellox
