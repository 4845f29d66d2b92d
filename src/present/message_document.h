#pragma once
// The whole message as one document for the view, print and export: what
// the message's interpretation shows, in its order, with a header block for
// each attached message. Texts are the program's own blocks; each HTML part
// keeps to a frame of its own, so that its style sheet restyles neither
// those blocks nor another part, and no part ever runs a script.

#include <string>
#include <string_view>

#include "mail/message.h"
#include "present/cid_references.h"
#include "present/document_url.h"
#include "present/interface_strings.h"
#include "present/interpretation.h"
#include "present/protected_parts.h"

namespace vellox {

// A text file shown as a plain-text part of a message.
std::string PlainTextDocument(std::string_view text);

// What the document needs of whoever saved the parts' files.
class DocumentSources {
 public:
  virtual ~DocumentSources() = default;
  // The file holding a Data part's bytes in the work folder, saved there if
  // it is not yet; "" when there is none.
  virtual std::string SavedFile(MessagePart& part) = 0;
  // The message an attached message part holds; nullptr when it cannot be
  // read.
  virtual Message* AttachedMessage(MessagePart& part) = 0;
  // The statuses of the signature over `part` (a signed frame's part, or
  // a decrypted entity for a signature inside the encrypted data); nullptr
  // while unknown: the frame then says the check runs, and is one of the
  // writer's PendingFrames.
  virtual const std::vector<SignatureStatus>* Signatures(MessagePart& part) = 0;
  // What decrypting an encrypted part found; nullptr when nothing tried.
  virtual const DecryptionReport* Decryption(const MessagePart& part) = 0;
};

// A signed frame whose status the document does not know yet: its element
// id in the page and the part its check is made from.
struct PendingFrame {
  std::string ElementId;
  MessagePart* Part;
  std::string Sender;  // the From address its signer is compared with
};

class DocumentWriter {
 public:
  DocumentWriter(DocumentSources& sources, const InterfaceStrings& strings)
      : sources_(sources), strings_(strings) {}

  // The whole document for `message`, as `seen` interprets it: "" when
  // nothing in it is shown; a message whose only content is one HTML part
  // gives that HTML, its pictures pointed at; else the program's page of
  // blocks.
  std::string Write(const Interpretation& seen);

  // The signed frames written with a status still to come, in page order.
  std::vector<PendingFrame>& PendingFrames() { return pending_; }

 private:
  std::string Body(const Interpretation& seen);
  std::string FrameStart(const ShownPart& shown, const Message* of);
  std::string FrameEnd(const ShownPart& shown);
  std::string ClosedBlock(const MessagePart& part);
  std::string Block(const ShownPart& shown, const std::vector<InlineImage>& pictures);
  std::vector<InlineImage> PicturesOf(const Interpretation& seen);
  std::string PlainBlock(const MessagePart& part);
  std::string HtmlBlock(std::string html);
  std::string PictureBlock(const std::string& file, std::string_view name);
  std::string MessageBlock(MessagePart& part, size_t depth);
  std::string HeaderTable(const Message& message);
  std::string CalendarBlock(const MessagePart& part);
  std::string ReportBlock(const MessagePart& part);
  std::string ReturnedHeadersBlock(const MessagePart& part);

  DocumentSources& sources_;
  const InterfaceStrings& strings_;
  size_t htmlBlocks_ = 0;
  size_t otherBlocks_ = 0;
  std::string lastHtml_;
  std::vector<PendingFrame> pending_;
  size_t frames_ = 0;
  std::vector<std::string> cards_;  // the invitation cards written
};

}  // namespace vellox
