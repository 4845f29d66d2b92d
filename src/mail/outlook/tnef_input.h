#pragma once
// The bytes of a winmail.dat container as its reader takes them: in order,
// each counted into the running checksum of the attribute being read, and
// within one attribute never past the length it announces. A read that
// cannot be done says so by its result: malformed data is an ordinary
// outcome here, so nothing throws but the byte source and the sink.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mail/byte_sink.h"
#include "mail/byte_source.h"

namespace vellox {

// Why the reading of the container, or of one attribute's content, stopped.
struct TnefFault {
  std::string text;
  bool cutShort = false;  // the data itself ended: nothing more to read
};

class TnefInput {
 public:
  explicit TnefInput(ByteSource& source) : source_(source) {}

  // True when the data ends before another byte. Once it has ended, every
  // read fails.
  bool AtEnd() { return !Fill(); }

  // Hands the next n bytes to `take` in pieces; false when the data ends
  // before all of them.
  template <typename Take>
  [[nodiscard]] bool Stream(std::uint64_t n, Take&& take) {
    while (n > 0) {
      if (!Fill()) return false;
      const size_t step = static_cast<size_t>(std::min<std::uint64_t>(n, end_ - at_));
      const std::string_view piece(buffer_.data() + at_, step);
      for (unsigned char c : piece) sum_ += c;
      take(piece);
      at_ += step;
      n -= step;
    }
    return true;
  }

  // The next `size` bytes (at most 8) as a little-endian number.
  std::optional<std::uint64_t> LittleEndian(size_t size);

  void ResetSum() { sum_ = 0; }
  unsigned Sum() const { return sum_ & 0xFFFF; }

 private:
  bool Fill();

  ByteSource& source_;
  std::array<char, 65536> buffer_{};
  size_t at_ = 0;
  size_t end_ = 0;
  unsigned sum_ = 0;
};

// One attribute's data. Each read fails (nullopt or false) when the
// attribute or the data ends first, and Fault() then says which; a read
// that fails for the attribute's length leaves the input where it was, so
// the rest of the attribute can still be skipped.
class TnefAttribute {
 public:
  TnefAttribute(TnefInput& input, std::uint64_t length) : input_(input), left_(length) {}

  std::uint64_t Left() const { return left_; }
  const std::optional<TnefFault>& Fault() const { return fault_; }

  [[nodiscard]] bool Need(std::uint64_t n);
  std::optional<std::uint64_t> U32();
  // Grows with what is read, so a length that lies costs nothing before the
  // data runs out.
  std::optional<std::string> Bytes(std::uint64_t n);
  [[nodiscard]] bool Skip(std::uint64_t n);
  [[nodiscard]] bool CopyTo(ByteSink& sink, std::uint64_t n);
  [[nodiscard]] bool SkipRest() { return Skip(left_); }

  // Records a fault the reader finds in the attribute's content; false, so
  // that a reader can return it.
  bool Fail(std::string text);

 private:
  template <typename Take>
  bool Stream(std::uint64_t n, Take&& take);
  bool CutShort();

  TnefInput& input_;
  std::uint64_t left_;
  std::optional<TnefFault> fault_;
};

}  // namespace vellox
