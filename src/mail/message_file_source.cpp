#include "mail/message_file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mail/exceptions.h"

namespace vellox {

namespace {
constexpr size_t kChunk = 1 << 16;
}

MessageFileSource::MessageFileSource(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd_ >= 0 && (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    errno = EISDIR;
  }
  if (fd_ < 0) throw EIdException("Cannot open file " + path + ": " + std::strerror(errno));
}

MessageFileSource::~MessageFileSource() {
  if (fd_ >= 0) ::close(fd_);
}

bool MessageFileSource::Refill() {
  out_.clear();
  outPos_ = 0;
  if (fileDone_) {
    if (trailerDone_) return false;
    if (!atLineStart_) out_ += "\r\n";  // the last line had no line break
    out_ += "\r\n.\r\n\r\n";
    trailerDone_ = true;
    return true;
  }
  in_.resize(kChunk);
  ssize_t got;
  do {
    got = ::read(fd_, in_.data(), kChunk);
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw EIdException(std::string("Error reading message file: ") + std::strerror(errno));
  if (got == 0) {
    fileDone_ = true;
    pendingCR_ = false;
    return Refill();
  }
  in_.resize(static_cast<size_t>(got));
  out_.reserve(in_.size() + in_.size() / 8 + 8);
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

size_t MessageFileSource::Read(char* into, size_t room) {
  while (outPos_ >= out_.size())
    if (!Refill()) return 0;
  const size_t n = std::min(room, out_.size() - outPos_);
  std::memcpy(into, out_.data() + outPos_, n);
  outPos_ += n;
  return n;
}

}  // namespace vellox
