#pragma once
// Copies of a message's attachments in the batch export's attachment folder.

#include <string>

namespace vellox {

struct AttachmentCopy {
  bool Copied = false;
  // The copy's full path, or the path it would have had when the copy failed.
  std::string Target;
};

// Copies the file at `source` into `folder` (ending with "/") under its own
// name, or under the first free "name (n).ext" when that name is taken. The
// target is created exclusively and never through a link, so a concurrent run
// cannot make two attachments share one copy. A name that cannot be a plain
// entry of the folder ("", ".", "..") is not copied. A failed copy leaves
// nothing behind.
AttachmentCopy CopyAttachment(const std::string& source, const std::string& folder);

}  // namespace vellox
