#include "mail/mime_part_decoder.h"

#include <cctype>

#include "mail/base64_decoder.h"
#include "mail/binhex_decoder.h"
#include "mail/header_params.h"
#include "mail/header_text.h"
#include "mail/mail_error.h"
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

// The value of the first field named `name` (ignoring case), not trimmed.
std::string FieldValue(const std::vector<HeaderField>& fields, std::string_view name) {
  for (const HeaderField& field : fields)
    if (!field.Name.empty() && SameText(field.Name, name)) return field.Value;
  return {};
}

// `name=value`: a parameter whose sender forgot to indent it when folding
// the field before it ("Content-Type: x/y;" then "name=a.zip").
bool LooksLikeParameter(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == 0 || equals == std::string_view::npos) return false;
  for (const char c : TrimRight(line.substr(0, equals)))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '*' && c != '_') return false;
  return true;
}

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
  for (;;) {
    MessageLine line = context_.Lines.ReadMessageLine();
    if (line.EndOfMessage) {
      Kind = DecodedPartKind::End;
      return;
    }
    if (line.Text.empty()) break;
    const bool continuation = line.Text[0] == ' ' || line.Text[0] == '\t';
    // Anything but a field in a header block is content whose sender left
    // out the empty line (RFC 5322 2.2). A first line that starts with
    // blanks is still read as a field.
    const bool field = continuation ? !Headers.empty() || IsHeaderFieldLine(DropLeading(line.Text, false))
                                    : IsHeaderFieldLine(line.Text);
    const bool unindentedParameter = !field && !Headers.empty() &&
                                     (TrimRight(Headers.back().Value).ends_with(';') ||
                                      LooksLikeParameter(line.Text));
    if (unindentedParameter) {
      Headers.back().Value += ' ';
      Headers.back().Value += HeaderBytesToText(line.Text);
      continue;
    }
    if (!field) {
      HeaderProblem = PartProblem{DefectKind::MissingHeaderBodySeparator,
                                  "no empty line after the part's header: the content starts at "
                                  "the first line that is no header field"};
      PendingFirstLine = std::move(line);
      break;
    }
    std::string text = HeaderBytesToText(line.Text);
    if (continuation) {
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
  Mime = ReadMimeHeader([this](std::string_view name) { return FieldValue(Headers, name); },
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
                                     "\": the content is kept as it stands"};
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
    if (PendingFirstLine) {
      line = std::move(*PendingFirstLine);
      PendingFirstLine.reset();
    } else {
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
    }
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
                                   "BinHex data without its framing colons: kept as it stands"};
    }
  }
  if (decoder) decoder->EndDecoding();
  if (const auto* uu = dynamic_cast<const UuencodedBodyDecoder*>(decoder.get());
      uu != nullptr && FileName.empty() && !uu->BeginName().empty())
    FileName = CleanPartFileName(uu->BeginName());
  return result;
}

}  // namespace vellox
