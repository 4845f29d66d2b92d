#include "mail/message_file_source.h"

#include <cstring>

namespace vellox {

namespace {
constexpr size_t kChunk = 1 << 16;

// The first CR or LF in [p, end), or nullptr.
const char* FindLineEndByte(const char* p, const char* end) {
  const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
  const auto* cr = static_cast<const char*>(std::memchr(p, '\r', (lf ? lf : end) - p));
  return cr ? cr : lf;
}

}  // namespace

bool MessageStreamSource::Refill() {
  out_.clear();
  outPos_ = 0;
  if (rawDone_) {
    if (trailerDone_) return false;
    if (!sawEmptyLine_ && lineHasContent_) out_ = "\r\n";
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
  // Bytes go on as they are; only a "." that starts a line gets a second
  // one. A line starts after every CR and every LF: the reader ends lines at
  // each of them (a CR LF pair is a single end, and the LF of it is never a
  // "."), so the two agree on where lines start. Most chunks need no dot:
  // they are handed on without a copy.
  dots_.clear();
  const char* const begin = in_.data();
  const char* p = begin;
  const char* const end = p + got;
  if (sawEmptyLine_) {
    // Past the header only the dots matter: look for them rather than for
    // every line end.
    for (const char* dot = p; (dot = static_cast<const char*>(std::memchr(dot, '.', end - dot))) != nullptr; ++dot) {
      const bool lineStart = dot == begin ? atLineStart_ : (dot[-1] == '\r' || dot[-1] == '\n');
      if (lineStart) dots_.push_back(static_cast<size_t>(dot - begin));
    }
    atLineStart_ = end[-1] == '\r' || end[-1] == '\n';
    p = end;
  }
  while (p < end) {
    if (atLineStart_ && *p == '.') dots_.push_back(static_cast<size_t>(p - begin));
    const char* eol = FindLineEndByte(p, end);
    if (eol == nullptr) {
      atLineStart_ = false;
      lineHasContent_ = true;
      previousCR_ = false;
      break;
    }
    if (eol > p) {
      lineHasContent_ = true;
      previousCR_ = false;
    }
    // Through the run of line-end bytes (CR LF, or several empty lines).
    const char* next = eol;
    for (; next < end && (*next == '\r' || *next == '\n'); ++next) {
      if (*next == '\n' && previousCR_) {  // the LF of a CR LF
        previousCR_ = false;
        continue;
      }
      if (!lineHasContent_) sawEmptyLine_ = true;
      lineHasContent_ = false;
      previousCR_ = *next == '\r';
    }
    atLineStart_ = true;
    p = next;
  }
  if (dots_.empty()) {
    out_.swap(in_);
    return true;
  }
  out_.reserve(got + dots_.size());
  size_t copied = 0;
  for (const size_t at : dots_) {
    out_.append(in_, copied, at - copied);
    out_ += '.';
    copied = at;
  }
  out_.append(in_, copied);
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
