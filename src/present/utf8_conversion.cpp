/*
 * Checks UTF-8 strictly and converts text in a named charset to UTF-8 through iconv. IsValidUtf8
 * walks the bytes one sequence at a time, and the lead byte sets how long the sequence is and
 * which values its second byte may take. ConvertToUtf8 opens one iconv descriptor owned by
 * IconvHandle and converts in chunks through a fixed buffer. Each byte iconv rejects becomes a
 * replacement and the conversion resumes after it; any pending shift state is flushed before the
 * result is returned.
 */
#include "present/utf8_conversion.h"

#include <iconv.h>

#include <cerrno>

#include "mail/text_util.h"

namespace vellox {

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    size_t length;
    // These bounds hold for C2..DF and for most three- and four-byte leads, and only E0, ED, F0
    // and F4 narrow them; for example E0 80 80 fails because 0x80 is below 0xA0.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    // A sequence cut short by the end of the data makes the whole text invalid.
    if (static_cast<size_t>(end - p) < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (size_t i = 2; i < length; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += length;
  }
  return true;
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(handle_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  // iconv_open reports failure as (iconv_t)-1, so the destructor closes only a descriptor that
  // really opened.
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

bool IsWindows1252(std::string_view charset) {
  return SameText(charset, "windows-1252") || SameText(charset, "cp1252");
}

}  // namespace

std::optional<std::string> ConvertToUtf8(std::string_view bytes, std::string_view charset) {
  const std::string from(charset);
  IconvHandle cd("UTF-8", from.c_str());
  if (!cd.valid()) return std::nullopt;
  const bool windows1252 = IsWindows1252(charset);

  std::string out;
  // This is only a capacity guess; the string grows past it when the output needs more.
  out.reserve(bytes.size() + bytes.size() / 2);
  char buffer[16384];
  char* in = const_cast<char*>(bytes.data());  // iconv's prototype is not const-correct
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
    // errno is saved before the append, which may allocate and change it.
    int error = errno;
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    // E2BIG only means the buffer filled: its part is already appended, and the loop goes on with
    // the input that is left. A full success leaves inLeft at 0 and ends the loop.
    if (rc != static_cast<size_t>(-1) || error == E2BIG) continue;
    if (error == EILSEQ) {
      // On EILSEQ iconv leaves `in` on the first byte it could not convert.
      auto byte = static_cast<unsigned char>(*in);
      // For example, byte 0x81 becomes C2 81, the two-byte UTF-8 form of U+0081.
      if (windows1252 && byte >= 0x80 && byte <= 0x9F) {
        out.push_back(static_cast<char>(0xC2));  // U+0080..U+009F
        out.push_back(static_cast<char>(byte));
      } else {
        out.append(kReplacement);
      }
      ++in;
      --inLeft;
      continue;
    }
    // Every errno other than E2BIG and EILSEQ lands here, and the input still left is not
    // converted.
    out.append(kReplacement);  // EINVAL: a sequence cut off by the end of the data
    break;
  }
  // Stateful charsets (ISO-2022-*) may owe a final shift sequence.
  char* outPtr = buffer;
  size_t outLeft = sizeof buffer;
  // Null input asks iconv to write only the sequence that returns it to its initial state.
  iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<size_t>(outPtr - buffer));
  return out;
}

}  // namespace vellox
