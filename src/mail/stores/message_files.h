#pragma once
// Which files of a folder tree hold messages, and what a file holds, told by
// its first bytes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellox {

// True when `start`, the first bytes of a file, begins with a header field
// ("Name: value", the name printable ASCII without blanks) and each later
// line up to the first empty one is a field too, or the continuation of one
// (it starts with a blank). A last line without its line break may have
// been cut anywhere: only the first line is judged then, by its name.
bool StartsWithHeaderFields(std::string_view start);

// True when `start`, the first bytes of a file, begins like a message: the
// compound file signature of an Outlook item, or header fields.
bool StartsLikeMessage(std::string_view start);

// True when the file at `path` can be read and starts like a message.
bool FileStartsLikeMessage(const std::string& path);

// What a file holds, told by its first bytes.
enum class FileContent {
  Message,         // an Outlook item, or header fields first
  Mbox,            // a postmark line ("From sender date") first
  HeaderlessText,  // text without header fields: a body without its header
  Binary,          // NUL bytes: no message at all
  Empty,           // nothing but blanks
};

FileContent ContentOf(std::string_view start);

// The content of the file at `path`, from its first bytes. Throws MailError,
// with the system's reason, when it cannot be read.
FileContent FileContentOf(const std::string& path);

// Why a file with this content is no message ("" when it may be read as
// one): "binary content", "empty file".
std::string_view NotMessageReason(FileContent content);

// One entry of a store listing.
struct StoreEntry {
  enum class Kind { MessageFile, Mbox, Unreadable };
  // A folder that cannot be read ends with "/".
  std::string Path;
  Kind Type = Kind::MessageFile;
  std::string Error;  // for Unreadable: why ("cannot read the folder: Permission denied")
};

struct StoreListing {
  std::vector<StoreEntry> Entries;  // sorted by the bytes of their paths
  size_t LeftOut = 0;               // regular files that hold no message
};

// The message stores below `folder`, at any depth, sorted by the bytes of
// their paths:
// - message files: "*.eml" and "*.msg" (any case), every file of a Maildir's
//   "cur" and "new" folders whatever its name (its "tmp" folder holds
//   messages still being delivered: left out), and files without an
//   extension that start like a message;
// - mbox files: "*.mbox" and "*.mbx", and files that start with a postmark
//   and either have no extension or have a Thunderbird index ("NAME.msf")
//   beside them; Thunderbird's indexes are left out, its subfolders
//   ("NAME.sbd") walked like any folder;
// - folders and files that cannot be read, with the reason.
// Other regular files are counted in LeftOut. Symbolic links are neither
// followed nor listed. Each path is `folder` (without a final "/") followed
// by "/" and the path below it. `seen`, when set, is called with the number
// of files met so far as the walk goes.
StoreListing ListMessageStores(const std::string& folder,
                               const std::function<void(size_t seen)>& seen = {});

}  // namespace vellox
