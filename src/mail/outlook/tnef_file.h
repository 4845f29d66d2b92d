#pragma once
// winmail.dat: the container Outlook sends in place of MIME parts
// (application/ms-tnef). It holds the message's attachments and its body
// as MAPI properties: plain text, HTML, or compressed RTF.

#include <string>
#include <vector>

#include "mail/byte_source.h"
#include "mail/data_file.h"
#include "mail/defect.h"

namespace vellox {

struct TnefFile {
  // The name the sender's program gave it, in UTF-8, not yet made safe
  // for a file system; may be empty.
  std::string Name;
  DataFile Data;
};

struct TnefContent {
  bool IsTnef = false;  // the data begins with the container's signature
  std::vector<TnefFile> Files;  // the attachments read whole, in order
  // The message body, UTF-8: the HTML when the sender wrote one (stored
  // as such or wrapped in RTF), else the text; both may be empty.
  std::string Html;
  std::string Text;
  // What was wrong; Part is left empty for the caller to fill.
  std::vector<Defect> Defects;
};

// Reads the container from `source`, writing each attachment into a data
// file in `outFolder`. Malformed or cut-short content becomes a defect and
// what was read whole before it is kept. Throws MailError only when the
// bytes cannot be read from disk or a data file cannot be written.
TnefContent ReadTnef(ByteSource& source, const std::string& outFolder);
TnefContent ReadTnef(const std::string& path, const std::string& outFolder);

}  // namespace vellox
