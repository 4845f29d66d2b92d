/*
 * Builds the file-wide named-property map from the __nameid storage. It walks the entry stream in
 * 8-byte records and keeps those named by number. For each, it finds the set's GUID in the GUID
 * stream and maps the pair of GUID and number to 0x8000 plus the entry's property index. IdOf then
 * looks up that pair.
 */
#include "mail/outlook/named_properties.h"

#include <algorithm>

#include "mail/outlook/mapi_properties.h"
#include "mail/outlook/mapi_tags.h"

namespace vellox {
namespace {

constexpr std::uint16_t kGuidStream = 0x0002;
constexpr std::uint16_t kEntryStream = 0x0003;
// The first two set indexes stand for PS_MAPI and PS_PUBLIC_STRINGS; the
// sets listed in the GUID stream count from 3.
constexpr std::uint32_t kFirstListedSet = 3;

// Reads four bytes, low byte first, so 08 82 00 00 gives 0x8208; callers keep at + 4 within the
// string.
std::uint32_t LittleEndian32(std::string_view bytes, size_t at) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

}  // namespace

NamedProperties::NamedProperties(const CompoundStorage& root) {
  const std::optional<CompoundStorage> mapping = root.Storage("__nameid_version1.0");
  if (!mapping) return;
  const std::optional<std::string> guids = mapping->Stream(SubStorageName(kGuidStream, mapi::kPtBinary));
  const std::optional<std::string> entries = mapping->Stream(SubStorageName(kEntryStream, mapi::kPtBinary));
  if (!guids || !entries) return;
  // Trailing bytes that do not fill an 8-byte record are ignored.
  for (size_t at = 0; at + 8 <= entries->size(); at += 8) {
    const std::uint32_t number = LittleEndian32(*entries, at);
    const std::uint32_t indexes = LittleEndian32(*entries, at + 4);
    if ((indexes & 1) != 0) continue;  // a name that is a string: not read here
    // Bit 0 is the string flag, bits 1 to 15 the set index, and bits 16 to 31 the property index.
    // 0x00050006 gives set 3 and index 5, which is id 0x8005 with its GUID at offset 0.
    const std::uint32_t set = (indexes & 0xFFFF) >> 1;
    const std::uint32_t propertyIndex = indexes >> 16;
    // The two fixed sets have no GUID in the stream. An index above 0x7FFF is rejected, because
    // 0x8000 + 0x7FFF = 0xFFFF is the largest id that fits.
    if (set < kFirstListedSet || propertyIndex > 0x7FFF) continue;
    const size_t guidAt = size_t(set - kFirstListedSet) * 16;
    if (guidAt + 16 > guids->size()) continue;
    PropertySetId id{};
    std::copy_n(guids->data() + guidAt, 16, reinterpret_cast<char*>(id.data()));
    // If a set and number appear twice, the first mapping is kept.
    ids_.try_emplace({id, number}, static_cast<std::uint16_t>(0x8000 + propertyIndex));
  }
}

std::optional<std::uint16_t> NamedProperties::IdOf(const PropertySetId& set, std::uint32_t number) const {
  const auto found = ids_.find({set, number});
  if (found == ids_.end()) return std::nullopt;
  return found->second;
}

}  // namespace vellox
