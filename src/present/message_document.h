#pragma once
// The whole message as one document for the view, print and export: every
// part a person reads, in the message's order, with a header block for each
// attached message. Texts are the program's own blocks; each HTML part keeps
// to a frame of its own, so that its style sheet restyles neither those
// blocks nor another part, and no part ever runs a script.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mail/message.h"
#include "present/interface_strings.h"

namespace vellox {

// The scheme that serves the document and the files of the work folder.
inline constexpr std::string_view kDocumentScheme = "vellox";

// The address of a file of the work folder under that scheme. Absolute, so
// that a message's <base href> cannot send it to another server.
std::string DocumentFileUrl(std::string_view path);

// A picture an HTML part may show by its Content-ID. Any other part with an
// id (a text, a script, a document) is an attachment like the rest.
bool IsCidPicture(const MessagePart& part);

// A text file shown as a plain-text part of a message.
std::string PlainTextDocument(std::string_view text);

// What the document needs of the extraction that saved the parts' files.
class DocumentSources {
 public:
  virtual ~DocumentSources() = default;
  // The file holding a Data part's bytes in the work folder, saved there if
  // it is not yet; "" when there is none.
  virtual std::string SavedFile(MessagePart& part) = 0;
  // The message an attached message part holds; nullptr when it cannot be
  // read.
  virtual const Message* AttachedMessage(MessagePart& part) = 0;
};

class DocumentWriter;

// Renders a Data part of one media type as a block: "" shows nothing.
using DataPartRenderer = std::function<std::string(MessagePart& part, DocumentWriter& writer)>;

struct DataPartRendering {
  std::string MediaType;  // "image" for every image/*, or "type/subtype"
  DataPartRenderer Render;
};

// The table of Data part renderers, pictures and attached messages first.
// A reader of another container (application/ms-tnef, say) adds its own.
std::vector<DataPartRendering>& DataPartRenderers();

// Builds the document; the blocks a DataPartRenderer needs are public.
class DocumentWriter {
 public:
  DocumentWriter(DocumentSources& sources, const InterfaceStrings& strings)
      : sources_(sources), strings_(strings) {}

  // The whole document for `message`: "" when nothing in it is shown; a
  // message whose only content is one HTML part gives that HTML, its
  // pictures pointed at; else the program's page of blocks.
  std::string Write(Message& message);

  // Blocks for renderers of Data parts.
  std::string PlainBlock(std::string_view text, bool flowed = false, bool delSp = false);
  // `html` as a part of its own; its cid: references must already point at
  // their files.
  std::string HtmlBlock(std::string html);
  std::string PictureBlock(const std::string& file, std::string_view name);
  // A nested message: its header block over its own parts.
  std::string MessageBlock(Message& message);

  DocumentSources& Sources() { return sources_; }

 private:
  std::string Body(Message& message);
  std::string Parts(MessageParts& parts, const ContentType& container);
  std::string Part(MessagePart& part);
  std::string Alternative(MessageParts& parts);
  std::string Related(MessageParts& parts, const ContentType& container);
  std::string Text(std::string_view text, const MimeHeader& mime);
  bool Showable(const MessagePart& part, size_t depth = 0) const;
  void PointPictures(Message& message);

  DocumentSources& sources_;
  const InterfaceStrings& strings_;
  // The cid pictures of the message being written, and the HTML parts with
  // their references pointed at them.
  struct MessagePictures {
    std::unordered_map<const MessagePart*, std::string> PointedHtml;
    std::unordered_set<const MessagePart*> Referenced;
  };
  std::vector<MessagePictures> pictures_;
  size_t depth_ = 0;
  size_t htmlBlocks_ = 0;
  size_t otherBlocks_ = 0;
  std::string lastHtml_;
};

}  // namespace vellox
