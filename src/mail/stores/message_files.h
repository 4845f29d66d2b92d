#pragma once
// Which files of a folder tree hold messages.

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

// The message files below `folder`, at any depth, sorted by the bytes of
// their paths: regular files named "*.eml" or "*.msg" (any case), and
// regular files without an extension that start like a message (or that
// cannot be read to tell: the run that reads them says why it could not).
// Symbolic links are neither followed nor listed. Each path is `folder`
// (without a final "/") followed by "/" and the path below it.
std::vector<std::string> ListMessageFiles(const std::string& folder);

}  // namespace vellox
