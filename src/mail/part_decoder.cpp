/*
 * Looks up a part's header fields by name, splits a raw header line at its first colon, and turns
 * an attachment name into a plain file name. The helpers share no state: SplitHeaderField builds
 * the fields that HeaderValue later searches, skipping those with an empty name.
 */
#include "mail/part_decoder.h"

#include "shared/text_util.h"

namespace vellox {

std::string PartDecoder::HeaderValue(std::string_view name) const {
  for (const HeaderField& field : Headers)
    if (!field.Name.empty() && SameText(field.Name, name)) return field.Value;
  return {};
}

HeaderField SplitHeaderField(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {{}, std::string(line)};
  std::string_view name = line.substr(0, colon);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return {std::string(name), std::string(value)};
}

std::string CleanPartFileName(std::string_view name) {
  const size_t sep = name.find_last_of("/\\");
  // For "C:\dir\a?.txt" the last backslash leaves "a?.txt", which the loop below turns into
  // "a_.txt".
  std::string out(sep == std::string_view::npos ? name : name.substr(sep + 1));
  for (char& c : out)
    if (std::string_view("\\/:*?<>|\"").find(c) != std::string_view::npos) c = '_';
  return out;
}

}  // namespace vellox
