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

  // The value of the first "Name=value" line of Headers named `name`
  // (ignoring case), not trimmed; empty when none.
  std::string HeaderValue(std::string_view name) const;

  std::vector<std::string> Headers;  // "Name=value" lines, unfolded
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
