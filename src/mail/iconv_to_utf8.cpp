/*
 * Owns one iconv descriptor that converts to UTF-8. A move hands the descriptor over and leaves
 * the source holding the invalid value, so only one destructor closes it. Step repeats an iconv
 * call and grows the output buffer on E2BIG. Convert runs Step over the input and then a flush,
 * putting U+FFFD or a Rescue result in place of rejected units; ConvertExactly gives up on the
 * first error. Both reset the shift state first.
 */
#include "mail/iconv_to_utf8.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "mail/utf8_text.h"

namespace vellox {

namespace {
// iconv_open reports failure with this value, and a moved-from object holds it too, so close is
// skipped for it.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr size_t kFailed = static_cast<size_t>(-1);
}  // namespace

std::optional<IconvToUtf8> IconvToUtf8::Open(const std::string& charset) {
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == kNoDescriptor) return std::nullopt;
  return IconvToUtf8(cd);
}

IconvToUtf8::IconvToUtf8(IconvToUtf8&& other) noexcept
    : cd_(std::exchange(other.cd_, kNoDescriptor)) {}

IconvToUtf8& IconvToUtf8::operator=(IconvToUtf8&& other) noexcept {
  if (this != &other) {
    if (cd_ != kNoDescriptor) iconv_close(cd_);
    cd_ = std::exchange(other.cd_, kNoDescriptor);
  }
  return *this;
}

IconvToUtf8::~IconvToUtf8() {
  if (cd_ != kNoDescriptor) iconv_close(cd_);
}

int IconvToUtf8::Step(char*& in, size_t& inLeft, bool flushing, std::string& out, size_t& used) {
  for (;;) {
    char* outPtr = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t result = flushing ? iconv(cd_, nullptr, nullptr, &outPtr, &outLeft)
                                   : iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    used = static_cast<size_t>(outPtr - out.data());
    // On success iconv returns a count of irreversible conversions, so any value other than -1
    // means all input was taken.
    if (result != kFailed) return 0;
    if (error != E2BIG) return error;
    // The output grows geometrically, so a 20 MB part costs a handful of
    // reallocations, not one per chunk.
    out.resize(out.size() * 2 + 64);
  }
}

void IconvToUtf8::Convert(std::string_view bytes, std::string& out, size_t unit,
                          const Rescue& rescue) {
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);

  // iconv's input pointer is not const-qualified but the input is never written.
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  size_t used = out.size();
  // The first guess is 1.5 bytes of output per input byte plus 16; Step grows the buffer if that
  // is not enough.
  out.resize(used + bytes.size() + bytes.size() / 2 + 16);
  auto makeRoom = [&out, &used](size_t needed) {
    if (out.size() - used < needed) out.resize(std::max(out.size() * 2, used + needed));
  };

  bool flushing = false;
  std::string rescued;
  for (;;) {
    const int error = Step(in, inLeft, flushing, out, used);
    if (error == 0) {
      if (flushing) break;
      flushing = true;  // emit whatever closes a shifted state
      continue;
    }
    if (flushing) break;
    if (error == EILSEQ && rescue) {
      rescued.clear();
      // The offset is the number of bytes consumed so far. taken is clamped so that a rescue
      // claiming too much cannot step past the end.
      const size_t taken = std::min(rescue(bytes, bytes.size() - inLeft, rescued), inLeft);
      if (taken > 0) {
        makeRoom(rescued.size());
        // makeRoom guarantees that many spare bytes past used, so replace overwrites them without
        // shifting anything.
        out.replace(used, rescued.size(), rescued);
        used += rescued.size();
        in += taken;
        inLeft -= taken;
        continue;
      }
    }
    makeRoom(kReplacementCharacter.size());
    out.replace(used, kReplacementCharacter.size(), kReplacementCharacter);
    used += kReplacementCharacter.size();
    // EILSEQ steps over one unit. EINVAL, an incomplete tail, drops the rest of the input: a
    // 5-byte UTF-16 text gives one U+FFFD for its last byte, and the loop then flushes.
    const size_t skip = (error == EILSEQ) ? std::min(unit, inLeft) : inLeft;
    in += skip;
    inLeft -= skip;
    if (skip == 0) break;  // cannot happen; guards against a stuck loop
  }
  out.resize(used);
}

std::optional<std::string> IconvToUtf8::ConvertExactly(std::string_view bytes) {
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  std::string out(bytes.size() * 4 + 16, '\0');
  size_t used = 0;
  for (const bool flushing : {false, true})
    if (Step(in, inLeft, flushing, out, used) != 0) return std::nullopt;
  out.resize(used);
  return out;
}

}  // namespace vellox
