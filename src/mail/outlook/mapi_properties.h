#pragma once
// The MAPI properties of one object of a .msg file (the item, a recipient,
// an attachment, an attached item): the fixed-size values in the storage's
// `__properties_version1.0` stream, the others in `__substg1.0_TTTTPPPP`
// streams (type, then id, in hex) beside it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "mail/mail_date.h"
#include "mail/outlook/compound_file.h"
#include "mail/text_encoding.h"

namespace vellox {

// What comes before the 16-byte entries of the property stream.
enum class PropertyStreamKind {
  TopMessage,       // 32 bytes: the item at the file's root
  AttachedMessage,  // 24 bytes: an item inside an attachment
  Child,            // 8 bytes: a recipient or an attachment
};

class MapiProperties {
 public:
  // Reads the property stream of `storage`. A stream that is missing, cut
  // short or of a size no whole entry fits gives what it holds and a
  // complaint in Problem().
  MapiProperties(CompoundStorage storage, PropertyStreamKind kind);

  const std::string& Problem() const { return problem_; }

  // The encoding 8-bit strings (PT_STRING8) are read in: windows-1252 until
  // set.
  void SetStringEncoding(TextEncodingPtr encoding) { strings_ = std::move(encoding); }
  const TextEncodingPtr& StringEncoding() const { return strings_; }

  // A text property, Unicode or 8-bit, as UTF-8 without its ending NULs.
  std::optional<std::string> String(std::uint16_t id) const;
  // The text, or "" when it is missing.
  std::string StringOr(std::uint16_t id) const { return String(id).value_or(""); }
  std::optional<std::string> Binary(std::uint16_t id) const;
  // A text property's bytes as stored, and whether they are UTF-16LE.
  std::optional<std::pair<std::string, bool>> RawString(std::uint16_t id) const;
  std::optional<std::int32_t> Long(std::uint16_t id) const;
  std::optional<bool> Bool(std::uint16_t id) const;
  std::optional<MailInstant> Time(std::uint16_t id) const;

  const CompoundStorage& Storage() const { return storage_; }

 private:
  struct Entry {
    std::uint16_t Type;
    std::uint64_t Value;  // the 8 value bytes, little-endian
  };
  std::optional<std::string> SubStream(std::uint16_t id, std::uint16_t type) const;

  CompoundStorage storage_;
  std::map<std::uint16_t, Entry> entries_;
  TextEncodingPtr strings_;
  std::string problem_;
};

// The name of the stream or storage that holds a variable-size value.
std::string SubStorageName(std::uint16_t id, std::uint16_t type);

// A FILETIME (100-nanosecond ticks since 1601) as an instant; nullopt for
// 0 and for values outside the years a date can show.
std::optional<MailInstant> FileTimeInstant(std::uint64_t ticks);

}  // namespace vellox
