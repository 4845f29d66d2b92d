#pragma once
// Version strings of a program file. Each program carries a note of
// "Key=Value" texts (FileVersion, ProductVersion, ProductName, CompanyName,
// FileDescription, LegalCopyright, InternalName) in the ELF section
// ".vellox_version", written at build time.

#include <optional>
#include <string>
#include <string_view>

namespace vellox {

inline constexpr std::string_view kVersionNoteSection = ".vellox_version";

// The value of the key (compared ignoring ASCII case) in the note of the ELF
// file at the path; the running program when the path is empty. "" when the
// file cannot be read, is not ELF, is damaged or truncated, or has no such key.
std::string GetVersionInfoValue(std::string_view key, const std::string& path = {});

// The bytes of the named section of an ELF file (32 or 64 bits, either byte
// order); nullopt when the file has no such section or cannot be trusted.
std::optional<std::string> ReadElfSection(const std::string& path, std::string_view name);

}  // namespace vellox
