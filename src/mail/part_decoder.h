#pragma once
// A part decoder reads one part of a message body: its header, then its
// content up to the line that ends it, decoded into a sink. Decoders read
// in turn from the message's one line source.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mail/byte_sink.h"
#include "mail/line_reader.h"

namespace vellox {

class Message;

enum class DecodedPartKind { Text, Attachment, Ignore, End };

class PartDecoder;

// One header line of a part: the name before the first ":" without trailing
// blanks, the value after it without leading blanks. A line with no ":" has
// an empty name and is kept whole as the value.
struct HeaderField {
  std::string Name;
  std::string Value;
};

// Cuts "Name: value" into a field.
HeaderField SplitHeaderField(std::string_view line);

struct PartBodyResult {
  std::unique_ptr<PartDecoder> next;  // the decoder of the following part
  bool endOfMessage = false;
};

class PartDecoder {
 public:
  PartDecoder(Message& owner, LineReader& lines) : owner_(owner), lines_(lines) {}
  virtual ~PartDecoder() = default;
  PartDecoder(const PartDecoder&) = delete;
  PartDecoder& operator=(const PartDecoder&) = delete;

  virtual void ReadPartHeader() {}
  virtual PartBodyResult ReadPartBody(ByteSink& destination) = 0;

  // The value of the first field of Headers named `name` (ignoring case),
  // not trimmed; empty when none.
  std::string HeaderValue(std::string_view name) const;

  std::vector<HeaderField> Headers;  // unfolded, in the order read
  std::string FileName;
  DecodedPartKind PartKind = DecodedPartKind::Text;

 protected:
  Message& owner_;
  LineReader& lines_;
};

// Cuts directories off an attachment name and replaces the characters that
// file systems refuse.
std::string CleanPartFileName(std::string_view name);

}  // namespace vellox
