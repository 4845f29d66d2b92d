#pragma once
// The charset of an Outlook item's 8-bit strings, which the strings do not
// name: the item's code page property, else the ANSI code page of its
// locale, else the charset its transport headers declare, else
// windows-1252. PR_INTERNET_CPID names the charset the item was sent in,
// not the one its strings were stored in, and is not trusted for them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "mail/outlook/mapi_properties.h"
#include "mail/text_encoding.h"

namespace vellox {

// The ANSI code page of a Windows locale id, for the common locales;
// nullopt for the others.
std::optional<std::uint16_t> AnsiCodePageOfLocale(std::uint32_t lcid);

// The charset parameter of the Content-Type field of a header block (the
// top-level one, not a part's); "" when there is none.
std::string TransportHeadersCharset(std::string_view headers);

// The encoding of the item's 8-bit strings; never null.
TextEncodingPtr ItemStringEncoding(const MapiProperties& item);

}  // namespace vellox
