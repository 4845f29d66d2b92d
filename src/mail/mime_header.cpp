/*
 * Reads the MIME fields of a part or message header block. ParameterizedValue splits a field once
 * into its main value and its parameters, and ContentType and ContentDisposition answer questions
 * about them. ReadMimeHeader pulls each field through the caller's lookup. It falls back to a
 * default media type when the written one has no slash, and clears encodings that do not fit a
 * multipart. It also takes the charset and a cleaned file name from the result. DefaultPartType
 * chooses the default to pass in, based on the container.
 */
#include "mail/mime_header.h"

#include "mail/encoded_words.h"
#include "shared/text_util.h"

namespace vellox {

ParameterizedValue::ParameterizedValue(std::string_view text)
    : main_(HeaderMainValue(text)), params_(SplitHeaderParams(text)) {}

bool ParameterizedValue::MainIs(std::string_view text) const { return SameText(main_, text); }

std::string ParameterizedValue::Param(std::string_view name) const {
  return HeaderParam(params_, name);
}

bool ContentType::Is(std::string_view wanted) const { return MediaTypeIs(MediaType(), wanted); }

// Only a slash is required, so "text/" counts as valid.
bool ContentType::IsValid() const { return MediaType().find('/') != std::string::npos; }

DispositionKind ContentDisposition::Kind() const {
  // An empty main value gives None, even when parameters follow it.
  if (Text().empty()) return DispositionKind::None;
  if (value_.MainIs("attachment")) return DispositionKind::Attachment;
  if (value_.MainIs("inline")) return DispositionKind::Inline;
  return DispositionKind::Other;
}

ContentType DefaultPartType(const ContentType& container) {
  return ContentType(container.Is("multipart/digest") ? "message/rfc822" : "text/plain");
}

bool IsMimeTransferEncoding(std::string_view encoding) {
  for (std::string_view known : {"7bit", "8bit", "binary", "base64", "quoted-printable"})
    if (SameText(encoding, known)) return true;
  return false;
}

std::string EffectiveTransferEncoding(const ContentType& type, std::string_view written) {
  std::string encoding(Trim(written));
  // Only a multipart loses its encoding here. Any other type keeps what was written, even an
  // unknown encoding.
  if (type.Is("multipart") && !encoding.empty() && !IsIdentityTransferEncoding(encoding))
    encoding.clear();
  return encoding;
}

std::string CleanPartFileName(std::string_view name) {
  // Only the text after the last slash or backslash is kept, and the characters that remain are
  // replaced with "_". Example: "C:\docs\a?.txt" becomes "a_.txt". A name that ends in a separator
  // comes out empty.
  const size_t sep = name.find_last_of("/\\");
  std::string out(sep == std::string_view::npos ? name : name.substr(sep + 1));
  for (char& c : out)
    if (std::string_view("\\/:*?<>|\"").find(c) != std::string_view::npos) c = '_';
  return out;
}

MimeHeader ReadMimeHeader(const std::function<std::string(std::string_view)>& valueOf,
                          const ContentType& defaultType) {
  MimeHeader header;
  const std::string written = valueOf("Content-Type");
  header.Type = ContentType(written);
  if (!header.Type.IsValid()) {
    // The parameters of an unusable type still count (a charset, a name).
    const size_t semicolon = written.find(';');
    header.Type = ContentType(defaultType.MediaType() +
                              (semicolon == std::string::npos ? "" : written.substr(semicolon)));
  }
  header.Disposition = ContentDisposition(valueOf("Content-Disposition"));
  header.TransferEncoding =
      EffectiveTransferEncoding(header.Type, valueOf("Content-Transfer-Encoding"));
  // The charset is read after the fallback, so the charset of an unusable type is still found.
  header.Charset = header.Type.Param("charset");
  // Values of a part's own lines keep their trailing blanks: "<id> " is <id>.
  header.ContentId = std::string(Trim(valueOf("Content-ID")));
  header.ContentLocation = std::string(Trim(valueOf("Content-Location")));
  header.ContentDescription = std::string(Trim(valueOf("Content-Description")));
  // The type's name is used only when the disposition has no filename.
  std::string name = header.Disposition.Param("filename");
  if (name.empty()) name = header.Type.Param("name");
  // Encoded words are decoded before cleaning, so a folder hidden inside one is cut off too.
  if (!name.empty()) header.FileName = CleanPartFileName(DecodeHeaderText(name));
  return header;
}

}  // namespace vellox
