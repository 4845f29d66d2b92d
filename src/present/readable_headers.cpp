#include "present/readable_headers.h"

#include "mail/encoded_words.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// A field of a megabyte (a long list of recipients, a spammer's) is read
// no further than this.
constexpr size_t kMaxShownValue = 16 * 1024;

std::string Shortened(std::string value) {
  if (value.size() <= kMaxShownValue) return value;
  size_t cut = kMaxShownValue;
  // Never inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  value.resize(cut);
  return value + "…";
}

}  // namespace

std::vector<HeaderField> ReadableHeaderFields(const HeaderList& headers) {
  std::vector<HeaderField> fields;
  size_t next = 0;
  for (size_t i = 0; i < headers.Count(); i = next) {
    next = i + 1;
    const std::string_view name = Trim(headers.NameAt(i));
    if (name.empty()) continue;
    std::string value = headers.ValueAt(static_cast<int>(i), &next);
    if (next <= i) next = i + 1;
    // Undecoded, a long value is cut before it is decoded: its whole is
    // never needed.
    if (value.size() > 4 * kMaxShownValue) value.resize(4 * kMaxShownValue);
    fields.push_back({std::string(name), Shortened(DecodeHeaderText(value))});
  }
  return fields;
}

}  // namespace vellox
