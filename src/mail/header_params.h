#pragma once
// Reading and rebuilding header values of the form
//   main-value; name=value; name="quoted value"
// including RFC 2231 extended parameters (name*=, name*0*=, charset'lang'value).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellox {

enum class HeaderQuoting { No, Mail, Mime, Web };

struct HeaderParamPair {
  std::string name;
  std::string value;
};
using HeaderParamList = std::vector<HeaderParamPair>;

// The text before the first ";", trimmed of spaces and control characters.
std::string HeaderMainValue(std::string_view value);

// Parameters in order of appearance, as written (names not decoded).
HeaderParamList SplitHeaderParams(std::string_view value, HeaderQuoting quoting);

// The value of the parameter `name`, ignoring case. An RFC 2231 form of the
// parameter (continuations, charset) wins over the plain one; its value is
// returned decoded to UTF-8.
std::string HeaderParam(std::string_view value, std::string_view name,
                        HeaderQuoting quoting);
// The same, over parameters already split.
std::string HeaderParam(const HeaderParamList& pairs, std::string_view name);

struct RebuiltHeader {
  std::string value;     // the rebuilt header value
  std::string oldValue;  // the parameter's value before the change
};
RebuiltHeader ReplaceHeaderParam(std::string_view value, std::string_view name,
                                 std::string_view newValue, HeaderQuoting quoting);
RebuiltHeader RemoveHeaderParam(std::string_view value, std::string_view name,
                                HeaderQuoting quoting);

std::string QuoteParamValue(std::string_view text, HeaderQuoting quoting);

bool MediaTypeIs(std::string_view type, std::string_view wanted);
bool HeaderMediaTypeIs(std::string_view value, std::string_view wanted);
bool HeaderMediaTypeIn(std::string_view value, std::initializer_list<std::string_view> wanted);
bool HeaderValueIs(std::string_view value, std::string_view text);

// "7bit", "8bit" or "binary" (any case): transfer encodings that leave the
// bytes as they are, the only ones a multipart may carry.
bool IsIdentityTransferEncoding(std::string_view encoding);

std::string EnsureAngleBrackets(std::string_view text);
std::vector<std::string> SplitCommaList(std::string_view text);

}  // namespace vellox
