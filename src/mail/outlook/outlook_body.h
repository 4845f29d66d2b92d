#pragma once
// The body an Outlook item is shown with, chosen among the ones its sender's
// program stored: the HTML, else the HTML wrapped in the compressed RTF
// (\fromhtml1), else the plain text, else the RTF's own text.

#include <cstdint>
#include <optional>
#include <string>

#include "mail/text_encoding.h"

namespace vellox {

struct StoredBodies {
  // PR_BODY_HTML as stored: UTF-16LE when HtmlIsUnicode, else bytes in
  // HtmlCodePage (the item's string encoding when 0).
  std::string Html;
  bool HtmlIsUnicode = false;
  std::uint32_t HtmlCodePage = 0;
  std::string CompressedRtf;  // PR_RTF_COMPRESSED as stored
  std::string Text;           // PR_BODY, UTF-8
  TextEncodingPtr StringEncoding;  // the item's 8-bit strings; windows-1252 when null
};

struct ChosenBody {
  // UTF-8; at most one is set, both empty when the item has no body.
  std::string Html;
  std::string Text;
  bool UnknownRtfHeader = false;  // the compressed RTF could not be opened
};

ChosenBody ChooseBody(StoredBodies stored);

// A text property's bytes without the NULs that end it.
std::string WithoutTrailingNuls(std::string text);
// UTF-16LE bytes as UTF-8, the NULs that end them dropped.
std::string Utf16LeToUtf8(std::string_view bytes);
// The encoding of a Windows code page; windows-1252 when it is 0 or unknown.
TextEncodingPtr CodePageEncoding(std::uint64_t codePage);

}  // namespace vellox
