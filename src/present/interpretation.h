#pragma once
// What a message shows and what its files are, decided in one walk of its
// part tree. The walk looks each part up in one table of handlers by media
// type (the exact type, then "type/*", then the default), multiparts and
// attached messages included; a container's handler decides which of its
// parts show. The window's document and the batch's record, attachment list
// and exports all read this one result: neither walks the tree itself.
//
// The walk reads no file and writes none: it only points at parts.

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "mail/message.h"

namespace vellox {

enum class ShownKind {
  PlainText,        // a text, shown as written
  Html,             // an HTML text, in a frame of its own
  Picture,          // a picture the browser shows
  AttachedMessage,  // a message inside this one: its header block over its own parts
  // Frames around what a signature signs and what was decrypted: a start
  // and an end around the blocks inside, nested as the parts are. Part is
  // the protected part (the multipart/signed, the S/MIME part, the
  // multipart/encrypted), or for a signature inside decrypted data the
  // decrypted entity.
  SignedStart,
  SignedEnd,
  EncryptedStart,
  EncryptedEnd,
  ClearSignedText,  // a clear-signed text part: inside its own signed frame, without the armour
  EncryptedClosed,  // encrypted content none of the user's keys opened
  // An invitation's card. Cards come first, above the blocks of the
  // message they belong to, wherever their parts stand in its tree.
  Calendar,
  DeliveryReport,   // a delivery report's or read receipt's fields, as a table
  ReturnedHeaders,  // the header fields of a returned message (text/rfc822-headers)
};

// One block of the document, in the message's order.
struct ShownPart {
  ShownKind Kind;
  MessagePart* Part;  // the message itself for the text of a single-part message
  size_t Depth = 0;   // the messages and multiparts around it
};

// A text the batch record reads: every plain and HTML text of the message,
// also the versions an alternative offers that the document does not show,
// and the fields of delivery reports (a Data part: its file's text).
struct ReadText {
  MessagePart* Part;
  bool Html;
};

// A part that is a file of the message.
struct MessageFile {
  MessagePart* Part;  // the message itself for a single-part body that is a file
  // The part's number in the message's order (the parts inside a multipart
  // after it), from 0; 0 also for the message's own body. Default names
  // ("Fichier_joint_3") count this way.
  size_t Index = 0;
  std::string PartPath;     // "2.1", as defects name parts
  bool CidPicture = false;  // a picture an HTML part may show by its Content-ID
  // In the list of attached files: a picture an HTML part shows is not,
  // unless its sender marked it as an attachment.
  bool Listed = true;
  bool Container = false;  // Outlook's winmail.dat: the files inside it take its place
};

struct Interpretation {
  Message* Of = nullptr;  // the message interpreted
  std::vector<ShownPart> Shown;
  std::vector<ReadText> Texts;
  std::vector<MessageFile> Files;
  // The pictures an HTML part of this message shows by their ids: shown
  // there, not again as blocks of their own.
  std::unordered_set<const MessagePart*> ShownByReference;
};

// The signature, encrypted and decrypted parts (see protected_parts.h) are
// read through MessagePart::Opened, which must be filled before the walk:
// an encrypted part not yet opened shows as closed.
//
// Nesting beyond this (multiparts in multiparts, messages in messages) is
// shown no further; its files are still listed.
inline constexpr size_t kMaxShownDepth = 32;

// `depth` counts the messages and multiparts around `message` (0 for the
// message opened).
Interpretation Interpret(Message& message, size_t depth = 0);

// A picture an HTML part may show by its Content-ID. Any other part with an
// id (a text, a script, a document) is an attachment like the rest.
bool IsCidPicture(const MessagePart& part);

// An iCalendar object: an invitation, its cancellation, an answer.
bool IsCalendarPart(const MessagePart& part);

// Outlook's container (winmail.dat), labelled by its type.
bool IsLabelledTnef(const MessagePart& part);
// The same, or sent as any type under its name.
bool IsTnefPart(const MessagePart& part);

// The picture types a browser shows in an <img>.
bool IsShownPicture(const MessagePart& part);

}  // namespace vellox
