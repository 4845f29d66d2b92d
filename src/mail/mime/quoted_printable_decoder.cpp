#include "mail/mime/quoted_printable_decoder.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "shared/text_util.h"

namespace vellox {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kAllEquals = kOnes * '=';
constexpr uint64_t kAllCR = kOnes * '\r';
constexpr uint64_t kAllLF = kOnes * '\n';

// The high bit of each byte of `word` that is zero. Only the lowest one
// found is sure (a borrow may mark bytes above it), which is all we use.
constexpr uint64_t ZeroBytes(uint64_t word) {
  return (word - kOnes) & ~word & (kOnes * 0x80);
}

}  // namespace

// One pass, byte by byte: "=" and the line ends are the only bytes that need a
// decision, everything else is copied. Blanks before a line end were added in
// transport (RFC 2045 rule 3): they are copied like any byte and taken back
// from the output when a line end follows them, except the blanks that an
// escape wrote or that a soft line break showed to be content.
size_t QuotedPrintableDecoder::Decode(std::string_view in, bool final) {
  // The output is never longer than the input: write through a pointer.
  buffer_.resize(in.size());
  char* const first = buffer_.data();
  char* out = first;
  char* kept = first;  // output before this point is never taken back
  const char* p = in.data();
  const char* const end = p + in.size();
  auto dropBlanks = [&] {
    while (out > kept && IsBlank(out[-1])) --out;
  };
  size_t undecided = 0;
  while (p < end) {
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes at a time while none of them needs a decision.
      if (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        const uint64_t special = ZeroBytes(word ^ kAllEquals) | ZeroBytes(word ^ kAllCR) |
                                 ZeroBytes(word ^ kAllLF);
        const int plain = special == 0 ? 8 : std::countr_zero(special) / 8;
        std::memcpy(out, p, 8);  // room: the output never outgrows the input
        out += plain;
        p += plain;
        if (plain == 8) continue;
      }
    }
    const char c = *p;
    if (c != '=' && c != '\r' && c != '\n') {
      *out++ = c;
      ++p;
      continue;
    }
    if (c != '=') {  // a line end
      dropBlanks();
      *out++ = c;
      kept = out;
      ++p;
      continue;
    }
    // An "=": an escape, a soft line break, or a stray "=".
    const size_t left = static_cast<size_t>(end - p);
    if (left == 1) {
      if (!final) undecided = 1;
      p = end;
      break;  // a final "=" is a soft line break
    }
    const int high = HexValue(p[1]);
    if (high >= 0 && left == 2 && !final) {
      undecided = 2;
      p = end;
      break;
    }
    const int low = high >= 0 && left > 2 ? HexValue(p[2]) : -1;
    if (low >= 0) {
      *out++ = static_cast<char>(high * 16 + low);
      p += 3;
      kept = out;
      continue;
    }
    const char* q = p + 1;
    while (q < end && IsBlank(*q)) ++q;
    if (q == end || (*q == '\r' && q + 1 == end)) {
      if (!final) undecided = static_cast<size_t>(end - p);
      kept = out;
      p = end;
      break;  // a soft line break, whatever still follows it
    }
    if (IsLineEnd(*q)) {  // a soft line break: the "=", its blanks and its line end go
      p = q + ((*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1);
      kept = out;
      continue;
    }
    // An "=" that is neither an escape nor a soft line break stays as it is
    // (RFC 2045 6.7, note 1); what follows it is read as usual.
    *out++ = '=';
    kept = out;
    ++p;
  }
  // Blanks at the end wait for what follows them; at the end of the data
  // they stand before its line end.
  if (undecided == 0) {
    char* const full = out;
    dropBlanks();
    if (!final) undecided = static_cast<size_t>(full - out);
  }
  buffer_.resize(static_cast<size_t>(out - first));
  return undecided;
}

void QuotedPrintableDecoder::DecodeChunk(std::string_view text) {
  std::string_view in = text;
  if (!carry_.empty()) {
    joined_.assign(carry_);
    joined_.append(text);
    in = joined_;
  }
  const size_t undecided = Decode(in, false);
  carry_.assign(in.substr(in.size() - undecided));
  Emit(buffer_);
}

void QuotedPrintableDecoder::EndDecoding() {
  if (!carry_.empty()) {
    Decode(carry_, true);
    carry_.clear();
    Emit(buffer_);
  }
  TransferDecoder::EndDecoding();
}

}  // namespace vellox
