#include "mail/message_file_source.h"

#include <cstring>

namespace vellox {

namespace {
constexpr size_t kChunk = 1 << 16;
}

bool MessageStreamSource::Refill() {
  out_.clear();
  outPos_ = 0;
  if (rawDone_) {
    if (trailerDone_) return false;
    if (!atLineStart_) out_ += "\r\n";  // the last line had no line break
    out_ += "\r\n.\r\n\r\n";
    trailerDone_ = true;
    return true;
  }
  in_.resize(kChunk);
  const size_t got = raw_.Read(in_.data(), kChunk);
  if (got == 0) {
    rawDone_ = true;
    return true;  // out_ is empty; the next call adds the trailer
  }
  in_.resize(got);
  out_.reserve(got + got / 8 + 8);
  for (char c : in_) {
    if (pendingCR_) {
      pendingCR_ = false;
      if (c == '\n') continue;  // the LF of a CR LF already written
    }
    if (c == '\r' || c == '\n') {
      out_ += "\r\n";
      atLineStart_ = true;
      pendingCR_ = c == '\r';
      continue;
    }
    if (atLineStart_ && c == '.') out_ += '.';
    atLineStart_ = false;
    out_ += c;
  }
  return true;
}

size_t MessageStreamSource::Read(char* into, size_t room) {
  while (outPos_ >= out_.size())
    if (!Refill()) return 0;
  const size_t n = std::min(room, out_.size() - outPos_);
  std::memcpy(into, out_.data() + outPos_, n);
  outPos_ += n;
  return n;
}

}  // namespace vellox
