/*
 * Reads a text file whole, decodes it to UTF-8 and gives every line the same CR LF end, for
 * showing as a body.
 */
#include "present/text_file.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "mail/utf8_text.h"

namespace vellox {

std::string ReadTextFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  // A failure to open reports errno; a failed read reports EIO.
  if (!in) throw std::system_error(errno, std::generic_category(), fileName);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) throw std::system_error(EIO, std::generic_category(), fileName);
  std::string text(WithoutUtf8ByteOrderMark(bytes));
  if (!IsValidUtf8(text)) text = Windows1252ToUtf8(text);

  std::string result;
  result.reserve(text.size() + text.size() / 32);
  // CR LF, a lone CR and a lone LF each become one CR LF: "a\rb\nc\r\nd" gives "a\r\nb\r\nc\r\nd".
  // The reserve allows for growth from line ends.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') continue;
    if (c == '\r' || c == '\n') {
      result += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace vellox
