#pragma once
// winmail.dat opened: the files inside it take its place in the list of
// attachments, and its body stands in for a message that has no other.

#include <string>
#include <vector>

#include "mail/defect.h"
#include "mail/message.h"
#include "present/extracted_message.h"
#include "present/free_file.h"

namespace vellox {

struct TnefAttachments {
  // False when the container could not be read whole (or is no container):
  // it then stays listed as it is, beside the files read before the fault.
  bool Replaced = false;
  std::vector<ExtractedAttachment> Files;  // placed in the work folder
  std::string Html;  // the container's body, UTF-8
  std::string Text;
  std::vector<Defect> Defects;
};

// Reads the container saved at `containerPath` and places its files in
// `workFolder` under free, harmless names; when they replace it, the
// container's own file is removed. `partPath` names the part in defects.
TnefAttachments OpenTnefAttachments(const MessagePart& part, const std::string& containerPath,
                                    const std::string& partPath, const std::string& workFolder,
                                    FreeFiles& freeFiles);

}  // namespace vellox
