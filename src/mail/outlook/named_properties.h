#pragma once
// Named properties of a .msg file: properties a set (a GUID) and a number
// name, which the file maps to ids from 0x8000 up in its
// `__nameid_version1.0` storage, one mapping for the whole file.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "mail/outlook/compound_file.h"

namespace vellox {

using PropertySetId = std::array<std::uint8_t, 16>;  // a GUID as stored

// The sets of the properties an item's fields are read from.
inline constexpr PropertySetId kPsetAppointment = {0x02, 0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
inline constexpr PropertySetId kPsetTask = {0x03, 0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
inline constexpr PropertySetId kPsetAddress = {0x04, 0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00,
                                               0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

class NamedProperties {
 public:
  NamedProperties() = default;
  // Reads the mapping of the file whose root is `root`; a missing or
  // malformed one maps nothing.
  explicit NamedProperties(const CompoundStorage& root);

  // The id the file gives the property named `number` in `set`.
  std::optional<std::uint16_t> IdOf(const PropertySetId& set, std::uint32_t number) const;

 private:
  std::map<std::pair<PropertySetId, std::uint32_t>, std::uint16_t> ids_;
};

}  // namespace vellox
