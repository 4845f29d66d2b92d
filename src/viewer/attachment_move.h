#pragma once
// Moving a message's attachments from the work folder into the batch
// export's attachment folder.

#include <string>
#include <string_view>
#include <unordered_map>

namespace vellox {

struct MovedAttachment {
  bool Moved = false;
  // The full path in the attachment folder, or the path it would have had
  // when the move failed.
  std::string Target;
  // Why the move failed: the system's error text.
  std::string Error;
};

// For each file name, the " (n)" number to try next in one attachment folder.
using FreeNumbers = std::unordered_map<std::string, unsigned>;

// Moves the file at `source` into `folder` (ending with "/") under its own
// name, or under the first free "name (n).ext" when that is taken, starting
// from the number `numbers` holds for the name. Within one file system the
// file is renamed; across file systems it is copied and the source stays.
// The target is never replaced and never reached through a link, so a
// concurrent run cannot make two attachments share one name. A name that
// cannot be a plain entry of the folder ("", ".", "..") or a source that is
// not a regular file is not moved. A failure leaves nothing in the folder.
// The moved file gets the permissions of a newly created file.
MovedAttachment MoveAttachment(const std::string& source, const std::string& folder,
                               FreeNumbers& numbers);

// The same for a file that is only in memory: its bytes are written to a new
// file in `folder` under the name the work folder gave it (`name`), or the
// first free "name (n).ext", as MoveAttachment would have moved it there.
MovedAttachment WriteAttachment(std::string_view bytes, const std::string& name,
                                const std::string& folder, FreeNumbers& numbers);

}  // namespace vellox
