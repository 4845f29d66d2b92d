/*
 * Reads one object's MAPI properties from a compound storage. The constructor parses the
 * fixed-size property stream once into a map from id to type and 8 value bytes, which Long, Bool
 * and Time consult. String, Binary and RawString instead open a sibling stream, named from the id
 * and type, on every call. 8-bit strings decode through strings_, which callers may replace after
 * construction.
 */
#include "mail/outlook/mapi_properties.h"

#include <cstdio>

#include "mail/outlook/mapi_tags.h"
#include "mail/outlook/outlook_body.h"

namespace vellox {
namespace {

constexpr std::string_view kPropertyStream = "__properties_version1.0";
constexpr size_t kEntrySize = 16;

// The last return covers a value outside the enum.
size_t HeaderSize(PropertyStreamKind kind) {
  switch (kind) {
    case PropertyStreamKind::TopMessage: return 32;
    case PropertyStreamKind::AttachedMessage: return 24;
    case PropertyStreamKind::Child: return 8;
  }
  return 8;
}

// Reads up to 8 bytes as a little-endian value; the constructor keeps every read inside one entry.
std::uint64_t LittleEndian(std::string_view bytes, size_t at, size_t count) {
  std::uint64_t value = 0;
  for (size_t i = 0; i < count; ++i)
    value |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

}  // namespace

// Example: id 0x0037 with type 0x001F gives __substg1.0_0037001F.
std::string SubStorageName(std::uint16_t id, std::uint16_t type) {
  char name[32];
  std::snprintf(name, sizeof name, "__substg1.0_%04X%04X", unsigned(id), unsigned(type));
  return name;
}

std::optional<MailInstant> FileTimeInstant(std::uint64_t ticks) {
  // 1601-01-01 to 1970-01-01, in 100-nanosecond ticks.
  constexpr std::uint64_t kUnixEpoch = 116444736000000000ULL;
  // Up to the year 9999: beyond, the value is no date.
  constexpr std::uint64_t kLatest = 2650467743990000000ULL;
  // Refuses zero, anything past the upper bound, and anything below half the 1601-to-1970 span.
  if (ticks == 0 || ticks < kUnixEpoch / 2 || ticks > kLatest) return std::nullopt;
  const std::int64_t sinceEpoch = static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(kUnixEpoch);
  // Integer division truncates toward zero, so sub-millisecond ticks are dropped and instants
  // before 1970 round toward it.
  return MailInstant(std::chrono::milliseconds(sinceEpoch / 10000));
}

MapiProperties::MapiProperties(CompoundStorage storage, PropertyStreamKind kind)
    : storage_(std::move(storage)), strings_(EncodingWindows1252()) {
  const std::optional<std::string> stream = storage_.Stream(kPropertyStream);
  // With no stream the map stays empty, so every fixed-size lookup gives nullopt, while
  // sub-streams can still be read.
  if (!stream) {
    problem_ = "property stream is missing or unreadable";
    return;
  }
  const size_t header = HeaderSize(kind);
  if (stream->size() < header) {
    problem_ = "property stream is cut short";
    return;
  }
  // Some writers pad the stream with a few zero bytes: only a piece of an
  // entry is a fault.
  const size_t tail = (stream->size() - header) % kEntrySize;
  // Example: a Child stream of 8 + 40 bytes holds two whole entries and an 8-byte tail, which is a
  // fault only if one of its bytes is non-zero. The whole entries are read either way.
  if (tail != 0 && std::string_view(*stream).substr(stream->size() - tail).find_first_not_of('\0') !=
                       std::string_view::npos)
    problem_ = "property stream ends inside an entry";
  // In each 16-byte entry the tag is in bytes 0 to 3 and the value in bytes 8 to 15; bytes 4 to 7
  // are not read.
  for (size_t at = header; at + kEntrySize <= stream->size(); at += kEntrySize) {
    const auto tag = static_cast<std::uint32_t>(LittleEndian(*stream, at, 4));
    // The first listing of an id counts.
    entries_.try_emplace(static_cast<std::uint16_t>(tag >> 16),
                         Entry{static_cast<std::uint16_t>(tag & 0xFFFF), LittleEndian(*stream, at + 8, 8)});
  }
}

std::optional<std::string> MapiProperties::SubStream(std::uint16_t id, std::uint16_t type) const {
  return storage_.Stream(SubStorageName(id, type));
}

std::optional<std::pair<std::string, bool>> MapiProperties::RawString(std::uint16_t id) const {
  // Writers list the value's type in the property stream; the stream's
  // name is looked up for both types all the same, since some omit it.
  if (std::optional<std::string> unicode = SubStream(id, mapi::kPtUnicode))
    return std::pair{std::move(*unicode), true};
  if (std::optional<std::string> bytes = SubStream(id, mapi::kPtString8))
    return std::pair{std::move(*bytes), false};
  return std::nullopt;
}

std::optional<std::string> MapiProperties::String(std::uint16_t id) const {
  std::optional<std::pair<std::string, bool>> raw = RawString(id);
  if (!raw) return std::nullopt;
  if (raw->second) return Utf16LeToUtf8(raw->first);
  // 8-bit text loses its trailing NULs before it is decoded with the item's encoding.
  return strings_->ToUtf8(WithoutTrailingNuls(std::move(raw->first)));
}

std::optional<std::string> MapiProperties::Binary(std::uint16_t id) const {
  return SubStream(id, mapi::kPtBinary);
}

std::optional<std::int32_t> MapiProperties::Long(std::uint16_t id) const {
  const auto found = entries_.find(id);
  if (found == entries_.end()) return std::nullopt;
  const std::uint16_t type = found->second.Type;
  // A long keeps the low 32 bits. A short keeps the low 16 bits, sign-extended, so 0xFFFF reads as
  // -1.
  if (type == mapi::kPtLong) return static_cast<std::int32_t>(found->second.Value & 0xFFFFFFFF);
  if (type == mapi::kPtShort) return static_cast<std::int16_t>(found->second.Value & 0xFFFF);
  return std::nullopt;
}

std::optional<bool> MapiProperties::Bool(std::uint16_t id) const {
  const auto found = entries_.find(id);
  if (found == entries_.end() || found->second.Type != mapi::kPtBoolean) return std::nullopt;
  // Only the low 16 bits count: any non-zero value there is true.
  return (found->second.Value & 0xFFFF) != 0;
}

std::optional<MailInstant> MapiProperties::Time(std::uint16_t id) const {
  const auto found = entries_.find(id);
  if (found == entries_.end() || found->second.Type != mapi::kPtSystemTime) return std::nullopt;
  return FileTimeInstant(found->second.Value);
}

}  // namespace vellox
