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
  const char* p = in_.data();
  const char* const end = p + got;
  if (pendingCR_) {
    pendingCR_ = false;
    if (*p == '\n') ++p;  // the LF of a CR LF already written
  }
  // Copy whole runs between line ends; memchr finds each end quickly.
  const char* nextLF = static_cast<const char*>(std::memchr(p, '\n', end - p));
  const char* nextCR = static_cast<const char*>(std::memchr(p, '\r', end - p));
  while (p < end) {
    if (nextLF && nextLF < p) nextLF = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (nextCR && nextCR < p) nextCR = static_cast<const char*>(std::memchr(p, '\r', end - p));
    const char* eol = !nextLF ? nextCR : !nextCR ? nextLF : std::min(nextLF, nextCR);
    const char* runEnd = eol ? eol : end;
    if (runEnd > p) {
      if (atLineStart_ && *p == '.') out_ += '.';
      out_.append(p, static_cast<size_t>(runEnd - p));
      atLineStart_ = false;
    }
    if (!eol) break;
    out_ += "\r\n";
    atLineStart_ = true;
    p = eol + 1;
    if (*eol == '\r') {
      if (p < end && *p == '\n')
        ++p;
      else if (p == end)
        pendingCR_ = true;
    }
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
