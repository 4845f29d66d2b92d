#pragma once
// Reading and rebuilding header values of the form
//   main-value; name=value; name="quoted value"
// including RFC 2231 extended parameters (name*=, name*0*=, charset'lang'value).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellox {

struct HeaderParamPair {
  std::string Name;
  std::string Value;
};
using HeaderParamList = std::vector<HeaderParamPair>;

// The text before the first ";", trimmed of spaces and control characters.
std::string HeaderMainValue(std::string_view value);

// Parameters in order of appearance, as written (names not decoded).
HeaderParamList SplitHeaderParams(std::string_view value);

// The value of the parameter `name`, ignoring case. An RFC 2231 form of the
// parameter (continuations, charset) wins over the plain one; its value is
// returned decoded to UTF-8.
std::string HeaderParam(const HeaderParamList& pairs, std::string_view name);

bool MediaTypeIs(std::string_view type, std::string_view wanted);

// "7bit", "8bit" or "binary" (any case): transfer encodings that leave the
// bytes as they are, the only ones a multipart may carry.
bool IsIdentityTransferEncoding(std::string_view encoding);

std::string EnsureAngleBrackets(std::string_view text);
std::vector<std::string> SplitCommaList(std::string_view text);

}  // namespace vellox
