/*
 * Reads the container's bytes through a refilled buffer; an attribute checks each read against its
 * remaining length before touching the input, recording a plain fault for an overlong read and a
 * cut-short fault when the data ends.
 */
#include "mail/outlook/tnef_input.h"

namespace vellox {

bool TnefInput::Fill() {
  // Refills only once every buffered byte is taken; a read of zero bytes means the data has ended.
  if (at_ < end_) return true;
  at_ = 0;
  end_ = source_.Read(buffer_.data(), buffer_.size());
  return end_ > 0;
}

std::optional<std::uint64_t> TnefInput::LittleEndian(size_t size) {
  std::uint64_t value = 0;
  unsigned shift = 0;
  const bool whole = Stream(size, [&](std::string_view piece) {
    for (unsigned char c : piece) {
      // Least significant byte first: the bytes 0x78 0x9F 0x3E 0x22 give 0x223E9F78.
      value |= std::uint64_t(c) << shift;
      shift += 8;
    }
  });
  if (!whole) return std::nullopt;
  return value;
}

template <typename Take>
bool TnefAttribute::Stream(std::uint64_t n, Take&& take) {
  if (!Need(n)) return false;
  if (!input_.Stream(n, take)) return CutShort();
  // Counted down only after a whole read, so a read that fails leaves the remaining length as it
  // was.
  left_ -= n;
  return true;
}

bool TnefAttribute::Need(std::uint64_t n) {
  return n <= left_ || Fail("A property runs past the end of its attribute.");
}

std::optional<std::uint64_t> TnefAttribute::U32() {
  if (!Need(4)) return std::nullopt;
  std::optional<std::uint64_t> value = input_.LittleEndian(4);
  if (!value) {
    CutShort();
    return std::nullopt;
  }
  left_ -= 4;
  return value;
}

std::optional<std::string> TnefAttribute::Bytes(std::uint64_t n) {
  std::string bytes;
  if (!Stream(n, [&bytes](std::string_view piece) { bytes += piece; })) return std::nullopt;
  return bytes;
}

bool TnefAttribute::Skip(std::uint64_t n) {
  return Stream(n, [](std::string_view) {});
}

bool TnefAttribute::CopyTo(ByteSink& sink, std::uint64_t n) {
  return Stream(n, [&sink](std::string_view piece) { sink.Write(piece); });
}

bool TnefAttribute::Fail(std::string text) {
  fault_ = TnefFault{std::move(text), false};
  return false;
}

bool TnefAttribute::CutShort() {
  fault_ = TnefFault{"The container is cut short.", true};
  return false;
}

}  // namespace vellox
