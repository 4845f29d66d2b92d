#pragma once
// Names derived from paths and texts: window captions, export names, CSV fields.

#include <string>
#include <string_view>

namespace vellox {

// The file name of a path: what follows its last "/" (the whole path when it
// has none).
std::string BaseName(std::string_view path);

// The file name of a path (after its last "/") without the part that starts
// at the name's last "."; a name without "." is returned whole.
std::string FileNameWithoutExt(std::string_view path);

// Replaces the characters a file name cannot hold (\ / : * ? " < > |) by
// look-alikes, so that a subject can be offered as an export name.
std::string SanitizeFileName(std::string_view text);

// A CSV field: inner double quotes doubled, the whole text quoted.
std::string QuoteCsvField(std::string_view text);

}  // namespace vellox
