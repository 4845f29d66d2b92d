#pragma once
// Text encodings: objects that turn bytes written in one charset into UTF-8,
// and the lookups that find the right one for a charset label.
//
// Labels are read the way browsers and mail clients read them: iso-8859-1 and
// its aliases as windows-1252; us-ascii, an empty, unknown or unsupported label
// as UTF-8 when the bytes are valid UTF-8 and as windows-1252 otherwise.
// Bytes that are invalid in a known charset become U+FFFD.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vellox {

class TextEncoding {
 public:
  virtual ~TextEncoding() = default;

  // Decodes a whole text from the charset's initial state. Never throws
  // (except std::bad_alloc), never returns less than the input holds: an
  // undecodable unit becomes U+FFFD. Safe to call from several threads.
  virtual std::string ToUtf8(std::string_view bytes) const = 0;

  // The same, for a text the caller gives away: encodings that keep valid
  // UTF-8 as it is hand the buffer back instead of copying a large part.
  virtual std::string TakeUtf8(std::string bytes) const { return ToUtf8(bytes); }

  // A name for the charset (diagnostics) and its Windows code page, 0 when
  // it has none.
  virtual std::string_view Name() const = 0;
  virtual uint16_t CodePage() const = 0;

  // The preamble that announces the encoding in a file, empty when none.
  virtual std::string_view ByteOrderMark() const { return {}; }
};

using TextEncodingPtr = std::shared_ptr<const TextEncoding>;

// Never null and never throws.
TextEncodingPtr EncodingForCharset(std::string_view charset);

// Null when no converter serves the code page. Code page 0 is the system's
// own code page, UTF-8 here.
TextEncodingPtr EncodingForCodePage(uint16_t codePage);

// EncodingForCharset(charset)->ToUtf8(bytes).
std::string CharsetToUtf8(std::string_view charset, std::string_view bytes);

// The shared instances (made on first use, never destroyed before exit).
TextEncodingPtr Encoding8Bit();     // the fallback of unknown labels
TextEncodingPtr EncodingASCII();
TextEncodingPtr EncodingUTF8();
TextEncodingPtr EncodingUTF7();
TextEncodingPtr EncodingUTF16LE();
TextEncodingPtr EncodingUTF16BE();
TextEncodingPtr EncodingWindows1252();

}  // namespace vellox
