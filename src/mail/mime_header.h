#pragma once
// The MIME fields of a header block (a part's, or a message's own), read once
// when the block ends: the media type and its parameters, the disposition,
// the transfer encoding and the fields that name the content. The lines
// themselves are kept as read beside these values.

#include <functional>
#include <string>
#include <string_view>

#include "mail/header_params.h"

namespace vellox {

// "main; name=value; ..." split once: the main value (trimmed) and the
// parameters as written. Param() puts RFC 2231 sections together and
// decodes their charset.
class ParameterizedValue {
 public:
  ParameterizedValue() = default;
  explicit ParameterizedValue(std::string_view text);

  const std::string& Main() const { return main_; }
  bool MainIs(std::string_view text) const;
  std::string Param(std::string_view name) const;

 private:
  std::string main_;
  HeaderParamList params_;
};

class ContentType {
 public:
  ContentType() = default;
  explicit ContentType(std::string_view value) : value_(value) {}

  // "type/subtype" as written; what a header held even when it is no type.
  const std::string& MediaType() const { return value_.Main(); }
  // `wanted` is a whole type ("text/html") or a top-level one ("multipart").
  bool Is(std::string_view wanted) const;
  // A type with a subtype: anything else is read as the default type.
  bool IsValid() const;
  std::string Param(std::string_view name) const { return value_.Param(name); }

 private:
  ParameterizedValue value_;
};

enum class DispositionKind { None, Inline, Attachment, Other };

class ContentDisposition {
 public:
  ContentDisposition() = default;
  explicit ContentDisposition(std::string_view value) : value_(value) {}

  DispositionKind Kind() const;
  const std::string& Text() const { return value_.Main(); }
  std::string Param(std::string_view name) const { return value_.Param(name); }

 private:
  ParameterizedValue value_;
};

struct MimeHeader {
  ContentType Type;
  ContentDisposition Disposition;
  // As written, trimmed; empty on a multipart whose header names one that
  // would change its bytes.
  std::string TransferEncoding;
  std::string Charset;  // the type's charset parameter
  std::string ContentId;
  std::string ContentLocation;
  std::string ContentDescription;
  // The disposition's filename, else the type's name: encoded words
  // decoded, folders cut off, characters file systems refuse replaced.
  std::string FileName;
};

// The type a MIME part without a usable one has (RFC 2045 5.2): text/plain,
// but message/rfc822 inside a digest (RFC 2046 5.1.5).
ContentType DefaultPartType(const ContentType& container);

// The MIME fields from a header block; `valueOf` gives a field's unfolded
// value by name, empty when absent. An unusable type becomes `defaultType`.
MimeHeader ReadMimeHeader(const std::function<std::string(std::string_view)>& valueOf,
                          const ContentType& defaultType);

// One of the five encodings MIME defines (RFC 2045 6.1), any case.
bool IsMimeTransferEncoding(std::string_view encoding);

// A multipart carries its parts as they stand: only 7bit, 8bit and binary
// make sense on it, any other written encoding is dropped.
std::string EffectiveTransferEncoding(const ContentType& type, std::string_view written);

// Cuts folders off an attachment name and replaces the characters that file
// systems refuse.
std::string CleanPartFileName(std::string_view name);

}  // namespace vellox
