#pragma once
// The file name an attachment is saved under in the work folder. Names come
// from the message, so they are made harmless here: whatever they hold, the
// result is one plain name inside the folder.

#include <cstddef>
#include <string>
#include <string_view>

namespace vellox {

// The longest name (in bytes) most file systems accept for one component.
inline constexpr size_t kMaxFileNameBytes = 255;

// "Fichier_joint_<index>" followed by the extension known for the type.
std::string DefaultAttachmentName(size_t index, std::string_view contentType);

// The part's file name read as UTF-8 (or as windows-1252 when it is not
// UTF-8), with "/", "\" and control characters replaced by "_" and cut to
// kMaxFileNameBytes; an empty, "." or ".." name gives the default name.
std::string AttachmentFileName(std::string_view fileName, size_t index,
                               std::string_view contentType);

// `name` cut to at most `maxBytes` bytes without splitting a UTF-8 sequence,
// the extension kept when the name has a short one.
std::string FitFileName(std::string_view name, size_t maxBytes = kMaxFileNameBytes);

// Where a name's extension starts (its last ".", not a leading one), or
// name.size() when it has none.
size_t ExtensionStart(std::string_view name);

}  // namespace vellox
