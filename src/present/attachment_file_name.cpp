/*
 * Turns a part's file name into one name for the work folder. The name is read as UTF-8 or
 * windows-1252, control characters and both slashes become "_", and an empty or dot name falls
 * back to a numbered default. FitFileName then cuts the result to a byte limit on a sequence
 * boundary, keeping a short extension.
 */
#include "present/attachment_file_name.h"

#include "mail/utf8_text.h"
#include "present/media_type_table.h"

namespace vellox {
namespace {

// Longer "extensions" are just text after a dot; cutting the name keeps
// them no better than the rest.
constexpr size_t kMaxKeptExtensionBytes = 32;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t cut = maxBytes;
  while (cut > 0 && IsContinuationByte(text[cut])) --cut;
  return text.substr(0, cut);
}

// C0 controls, DEL and the C1 controls (U+0080..U+009F, C2 80..C2 9F in
// UTF-8) become "_", as do both path separators.
std::string ReplaceUnsafeCharacters(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // C2 followed by 80..9F becomes a single "_", and both bytes are consumed.
    if (byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F &&
        IsContinuationByte(name[i + 1])) {
      out += '_';
      ++i;
    } else if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\') {
      out += '_';
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace

size_t ExtensionStart(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A leading dot is no extension, so ".profile" has none.
  return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

std::string FitFileName(std::string_view name, size_t maxBytes) {
  if (name.size() <= maxBytes) return std::string(name);
  const size_t dot = ExtensionStart(name);
  const std::string_view extension = name.substr(dot);
  // An extension that is too long to keep, or that would leave no room for the stem, is not kept
  // apart, and the whole name is cut.
  if (extension.size() > kMaxKeptExtensionBytes || extension.size() >= maxBytes)
    return std::string(Utf8Prefix(name, maxBytes));
  // For example, a 300-byte name ending in ".pdf" with maxBytes 255 keeps 251 bytes of its stem,
  // then ".pdf".
  std::string out(Utf8Prefix(name.substr(0, dot), maxBytes - extension.size()));
  out += extension;
  return out;
}

std::string DefaultAttachmentName(size_t index, std::string_view contentType) {
  return "Fichier_joint_" + std::to_string(index) + ExtensionForMediaType(contentType);
}

std::string AttachmentFileName(std::string_view fileName, size_t index,
                               std::string_view contentType) {
  // Decoding comes first so the replacement sees UTF-8: a windows-1252 byte 0x81 becomes C2 81 and
  // then "_".
  const std::string name = ReplaceUnsafeCharacters(
      IsValidUtf8(fileName) ? std::string(fileName) : Windows1252ToUtf8(fileName));
  // This test runs after replacement, so "../x" has already become ".._x" and passes; the default
  // name is fitted as well.
  if (name.empty() || name == "." || name == "..")
    return FitFileName(DefaultAttachmentName(index, contentType));
  return FitFileName(name);
}

}  // namespace vellox
