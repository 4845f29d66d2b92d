#pragma once
// What was wrong with a message that could still be read: the reader keeps
// what it can and records each fault beside it, rather than giving up on
// the whole message.

#include <string>
#include <string_view>

namespace vellox {

enum class DefectKind {
  MissingEndBoundary,       // a multipart never closed: its parts run to the end
  UnknownTransferEncoding,  // content kept as it stands
  MalformedBinHex,          // kept as it stands, as an attachment
  MalformedUuencode,        // kept as it stands, as an attachment
  MissingHeaderBodySeparator,  // a part's content began right after its header
  MalformedTnef,            // a winmail.dat read up to its fault, kept as it stands
  MalformedOutlookItem,     // a .msg file: what could be read of it is kept
};

struct Defect {
  DefectKind Kind;
  // Where: "" for the message itself, "2" for its second part, "2.1" for
  // the first part inside that one.
  std::string Part;
  std::string Text;  // a short English sentence
  // What the sentence names, for an account in another language: the
  // boundary never closed, the unknown transfer encoding; else "".
  std::string Detail;
};

// A stable name for the kind ("missing-end-boundary"...), for dumps and logs.
std::string_view DefectKindName(DefectKind kind);

}  // namespace vellox
