#pragma once
// MessageReader: the reading driver. Reads the header block, then the body
// in one of three modes (capture, single part, scan), storing text parts as
// UTF-8 lines and attachment bytes in temporary files.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mail/byte_source.h"
#include "mail/line_reader.h"
#include "mail/part_decoder.h"
#include "mail/text_lines.h"

namespace vellox {

class Message;

class MessageReader {
 public:
  void ReadMessage(Message& message, ByteSource& source, bool headersOnly);

 private:
  // Returns the line that ended the block: "" normally, "." at the end of data.
  std::string ReadHeaderBlock(Message& message);
  void ReadMessageBody(Message& message);
  void ReadScanMode(Message& message);
  void StoreTextPart(Message& message, std::unique_ptr<PartDecoder>& decoder, bool intoBody);
  void StoreAttachmentPart(Message& message, std::unique_ptr<PartDecoder>& decoder);

  LineReader* lines_ = nullptr;
  bool endOfMessage_ = false;
  int previousParent_ = -1;
};

// Deletes the last line when it is empty (one line at most).
void DropLastBlankLine(TextLines& list);

// Converts part bytes from `charset` to UTF-8 and cuts them into lines at
// CR LF, CR or LF; NUL bytes are dropped.
void DecodeTextByCharset(std::string_view bytes, TextLines& list,
                         std::string_view charset);
void DecodeTextByContentType(std::string_view bytes, TextLines& list,
                             std::string_view contentType);

}  // namespace vellox
