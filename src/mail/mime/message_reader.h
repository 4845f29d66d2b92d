#pragma once
// MessageReader: reads a message from bytes into the model (message.h). It
// reads the header block, then the body in one of two ways: as one part
// described by the message's own header, or line by line, where delimiter
// lines and uuencode "begin" lines start parts. Text is stored as UTF-8
// lines, other content streamed into data files.
//
// Malformed content does not stop it: what can be kept is kept and a defect
// records what was wrong. Only a failure to read the bytes or to write a
// data file raises MailError.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mail/mime/boundary_stack.h"
#include "mail/byte_source.h"
#include "mail/mime/line_reader.h"
#include "mail/message.h"
#include "mail/mime/part_decoder.h"

namespace vellox {

struct ReaderOptions {
  // Where the data files of parts are created; empty: the per-user work root.
  std::string DataFolder;
  // A charset the reader chose in place of the labels (a person's choice
  // for a mislabelled message): every text part, raw 8-bit header line and
  // attached message is read in it, but for a text whose label and bytes
  // both say UTF-8. Empty: the labels, as usual.
  std::string Charset = {};
};

class MessageReader {
 public:
  MessageReader(ByteSource& source, ReaderOptions options);
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;

  // Reads the whole source; call once.
  Message Read();

 private:
  void ReadHeaderBlock();
  void ReadBody();
  void ReadLineByLine();
  // The body as the one part the message's header describes.
  void ReadSingleText(PartDecoder& decoder);
  void ReadSingleFile(PartDecoder& decoder);
  // Reads the part `decoder` has read the header of into the tree, and
  // takes the decoder of the part after it.
  void StorePart(std::unique_ptr<PartDecoder>& decoder);
  // Closes the multiparts a delimiter ends; the decoder of the part a
  // start delimiter begins.
  std::unique_ptr<PartDecoder> FollowDelimiter(const DelimiterMatch& delimiter);
  void NoteOpenMultiparts();
  // The first part of a multipart/signed is copied as it is read (see
  // MessagePart::SignedContent): the copy starts with its header and ends
  // at a delimiter of that multipart or of one around it.
  void StartSignedCopy(const PartDecoder& next);
  void EndSignedCopies(const DelimiterMatch& delimiter, bool endOfMessage);
  // Reads the header lines that were neither ASCII nor UTF-8 again, in the
  // charset the message's first text part declares.
  void RereadLegacyHeaderLines();
  // The charset a text labelled `declared` whose bytes are `bytes` is read in.
  std::string_view TextCharset(std::string_view declared, std::string_view bytes) const;

  ReaderOptions options_;
  LineReader lines_;
  BoundaryStack boundaries_;
  Message message_;
  ReadingContext context_;
  bool endOfMessage_ = false;
  struct SignedCopy {
    MessagePart* Signed;
    size_t Level;  // of its boundary in boundaries_
    std::unique_ptr<LineCopy> Copy;
  };
  std::vector<SignedCopy> signedCopies_;  // innermost last
  // Header lines of raw 8-bit bytes that are not UTF-8: index and bytes.
  std::vector<std::pair<size_t, std::string>> legacyHeaderLines_;
};

Message ReadMessage(ByteSource& source, const ReaderOptions& options = {});

// The message a message/rfc822 Data part holds, read from its data the first
// time it is asked for and kept in part.Attached.
const Message& OpenAttachedMessage(MessagePart& part, const ReaderOptions& options = {});

// The bytes of a message/rfc822 Data part. A message attached inside an
// Outlook item comes as its model alone (`Attached` set, no data file): it is
// written as a MIME message into a data file in options.DataFolder the first
// time it is asked for, and kept in part.Data. Throws MailError when that
// file cannot be written.
const DataFile& AttachedMessageData(MessagePart& part, const ReaderOptions& options = {});

}  // namespace vellox
