#pragma once
// Turns a message file into what the viewer and the batch export use: six
// header texts, the HTML to show, the plain body, and the attachment files
// written into a work folder (inline images in its "img" subfolder).

#include <string>
#include <vector>

namespace vellox {

struct ExtractedMessage {
  std::string From;
  std::string To;
  std::string Cc;
  std::string Bcc;
  std::string Subject;
  std::string Date;
  std::string Html;   // the HTML to show; the plain body when there is no HTML body
  std::string Plain;  // the plain-text body, possibly empty
  std::vector<std::string> Attachments;   // full paths, in message order
  std::vector<std::string> InlineImages;  // full paths of the pictures the HTML shows
};

// `workFolder` exists and ends with "/". Every field of `out` is emptied
// first; on an error (MailError from the reader or a failed copy) the
// texts set before it keep their values.
void ExtractMessage(const std::string& fileName, const std::string& workFolder,
                    ExtractedMessage& out);

}  // namespace vellox
