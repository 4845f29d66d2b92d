#include "mail/part_decoder.h"

#include "shared/text_util.h"

namespace vellox {

std::string PartDecoder::HeaderValue(std::string_view name) const {
  for (const std::string& line : Headers) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), name))
      return line.substr(eq + 1);
  }
  return {};
}

std::string CleanPartFileName(std::string_view name) {
  const size_t sep = name.find_last_of("/\\");
  std::string out(sep == std::string_view::npos ? name : name.substr(sep + 1));
  for (char& c : out)
    if (std::string_view("\\/:*?<>|\"").find(c) != std::string_view::npos) c = '_';
  return out;
}

}  // namespace vellox
