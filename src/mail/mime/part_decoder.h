#pragma once
// A part decoder reads one part of a message body: its header, then its
// content up to the line that ends it, decoded into a sink. Decoders read
// in turn from the reader's one line source and share its boundary stack.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/mime/boundary_stack.h"
#include "mail/byte_sink.h"
#include "mail/defect.h"
#include "mail/header_list.h"
#include "mail/mime/line_reader.h"
#include "mail/message.h"
#include "mail/mime_header.h"

namespace vellox {

// The reader's state that its part decoders work on.
struct ReadingContext {
  LineReader& Lines;
  BoundaryStack& OpenMultiparts;  // their boundaries, innermost on top
  const Message& Owner;  // its header values are read; its parts are the reader's

  // The type of the multipart the next part belongs to.
  const ContentType& ContainerType() const;
};

enum class DecodedPartKind { Text, Attachment, Ignore, End };

// What went wrong with a part's content; the reader adds where.
struct PartProblem {
  DefectKind Kind;
  std::string Text;
  std::string Detail;  // as Defect::Detail
};

struct PartBodyResult {
  // The delimiter line that ended the part (none at the end of the data):
  // the reader closes the multiparts it ends, and a start delimiter begins
  // the next part.
  DelimiterMatch Delimiter;
  bool EndOfMessage = false;
  std::optional<PartProblem> Problem;
};

class PartDecoder {
 public:
  explicit PartDecoder(ReadingContext& context) : context_(context) {}
  virtual ~PartDecoder() = default;
  PartDecoder(const PartDecoder&) = delete;
  PartDecoder& operator=(const PartDecoder&) = delete;

  virtual void ReadPartHeader() {}
  virtual PartBodyResult ReadPartBody(ByteSink& destination) = 0;

  HeaderList Headers;  // the lines as read
  MimeHeader Mime;     // read from Headers once they end
  std::string FileName;
  // How the content is encoded, as far as the decoder can tell.
  std::string TransferEncoding;
  DecodedPartKind Kind = DecodedPartKind::Text;
  // What was wrong with the header block, found by ReadPartHeader.
  std::optional<PartProblem> HeaderProblem;

 protected:
  ReadingContext& context_;
};

}  // namespace vellox
