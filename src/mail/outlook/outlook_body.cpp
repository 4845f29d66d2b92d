/*
 * Picks the body to show from the forms an Outlook item stores and returns it as UTF-8. Stored
 * HTML comes first, then HTML found inside the RTF, then the plain text, and last the RTF's own
 * text.
 */
#include "mail/outlook/outlook_body.h"

#include "mail/outlook/compressed_rtf.h"
#include "mail/outlook/rtf_text.h"

namespace vellox {

// Only trailing NULs are removed; any inside the text stay.
std::string WithoutTrailingNuls(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  return WithoutTrailingNuls(EncodingUTF16LE()->ToUtf8(bytes));
}

// A zero code page, one above 0xFFFF, or one with no known encoding gives windows-1252.
TextEncodingPtr CodePageEncoding(std::uint64_t codePage) {
  TextEncodingPtr encoding;
  if (codePage != 0 && codePage <= 0xFFFF)
    encoding = EncodingForCodePage(static_cast<std::uint16_t>(codePage));
  return encoding ? encoding : EncodingWindows1252();
}

ChosenBody ChooseBody(StoredBodies stored) {
  ChosenBody body;
  const TextEncodingPtr strings = stored.StringEncoding ? stored.StringEncoding : EncodingWindows1252();
  if (!stored.Html.empty()) {
    // Unicode HTML is decoded as UTF-16LE; otherwise the given code page is used, or the strings'
    // encoding when it is zero.
    if (stored.HtmlIsUnicode)
      body.Html = Utf16LeToUtf8(stored.Html);
    else if (stored.HtmlCodePage != 0)
      body.Html = CodePageEncoding(stored.HtmlCodePage)->ToUtf8(WithoutTrailingNuls(std::move(stored.Html)));
    else
      body.Html = strings->ToUtf8(WithoutTrailingNuls(std::move(stored.Html)));
    // HTML that decodes to nothing falls through to the RTF.
    if (!body.Html.empty()) return body;
  }
  std::optional<RtfBody> rtf;
  if (!stored.CompressedRtf.empty()) {
    // When decompression fails, UnknownRtfHeader is set and rtf stays empty.
    if (std::optional<std::string> decompressed = DecompressRtf(stored.CompressedRtf))
      rtf = ReadRtfBody(*decompressed);
    else
      body.UnknownRtfHeader = true;
  }
  if (rtf && rtf->IsHtml && !rtf->Text.empty()) {
    body.Html = std::move(rtf->Text);
    return body;
  }
  // Stored plain text is preferred over RTF that is not HTML.
  if (!stored.Text.empty()) {
    body.Text = std::move(stored.Text);
    return body;
  }
  // The RTF's own text is the last resort and may be empty.
  if (rtf) body.Text = std::move(rtf->Text);
  return body;
}

}  // namespace vellox
