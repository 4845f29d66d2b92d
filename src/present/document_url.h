#pragma once
// Addresses of the work folder's files in the document: the viewer serves
// them under a scheme of its own, and an export turns them into relative
// references.

#include <string>
#include <string_view>

namespace vellox {

// The scheme that serves the document and the files of the work folder.
inline constexpr std::string_view kDocumentScheme = "vellox";

// The address of a file of the work folder under that scheme. Absolute, so
// that a message's <base href> cannot send it to another server.
std::string DocumentFileUrl(std::string_view path);

// The name as it must stand in a relative URL: every byte but letters,
// digits and - . _ ~ percent-encoded, so that "#", "%" or "?" in a name
// cannot cut the reference short.
std::string UrlPathSegment(std::string_view name);

}  // namespace vellox
