#include "mail/stores/mbox_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "mail/mail_error.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

constexpr std::string_view kPostmark = "From ";
constexpr size_t kScanBlock = 1 << 20;
constexpr size_t kReadBlock = 1 << 16;

// Reads up to `room` bytes at `offset`; 0 at the end of the file.
size_t ReadAt(int fd, char* into, size_t room, std::uint64_t offset, const std::string& path) {
  for (;;) {
    const ssize_t got = pread(fd, into, room, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR)
      throw MailError("Error reading file " + path + ": " + std::strerror(errno));
  }
}

// Finds the postmarks line by line. Only a line's first bytes, its length and
// where it starts are kept, so a line may run across any number of blocks.
class PostmarkScanner {
 public:
  void Feed(const char* data, size_t size) {
    size_t at = 0;
    while (at < size) {
      const void* newline = std::memchr(data + at, '\n', size - at);
      const size_t end = newline != nullptr ? static_cast<const char*>(newline) - data : size;
      TakeLineBytes(std::string_view(data + at, end - at));
      if (newline == nullptr) break;
      pos_ += 1;
      EndLine();
      at = end + 1;
    }
  }

  std::vector<MboxRange> Finish() {
    if (lineLength_ > 0) EndLine();  // a last line without its line break
    // The empty line a writer puts after the last message is not part of it.
    const bool lastLineEmpty = previousEmpty_ && previousStart_ >= begin_;
    Close(lastLineEmpty ? previousStart_ : pos_);
    return std::move(messages_);
  }

 private:
  void TakeLineBytes(std::string_view bytes) {
    if (head_.size() < kPostmark.size())
      head_.append(bytes.substr(0, kPostmark.size() - head_.size()));
    lineLength_ += bytes.size();
    pos_ += bytes.size();
    if (inLeadingText_ && !lineHasText_)
      lineHasText_ = bytes.find_first_not_of(" \t\r") != std::string_view::npos;
  }

  void EndLine() {
    const bool empty = lineLength_ == 0 || (lineLength_ == 1 && head_[0] == '\r');
    if (head_ == kPostmark && (lineStart_ == 0 || previousEmpty_)) {
      Close(lineStart_ == 0 ? 0 : previousStart_);
      inLeadingText_ = false;
      begin_ = pos_;
      inMessage_ = true;
    } else if (inLeadingText_) {
      leadingHasText_ = leadingHasText_ || lineHasText_;
    }
    previousEmpty_ = empty;
    previousStart_ = lineStart_;
    lineStart_ = pos_;
    head_.clear();
    lineLength_ = 0;
    lineHasText_ = false;
  }

  void Close(std::uint64_t end) {
    if (inMessage_ || (inLeadingText_ && leadingHasText_))
      messages_.push_back({begin_, std::max(begin_, end)});
  }

  std::vector<MboxRange> messages_;
  std::uint64_t pos_ = 0;         // the offset of the next byte
  std::uint64_t lineStart_ = 0;   // where the current line starts
  std::string head_;              // its first bytes, as many as a postmark has
  std::uint64_t lineLength_ = 0;  // its length so far, without the line break
  bool previousEmpty_ = false;
  std::uint64_t previousStart_ = 0;
  std::uint64_t begin_ = 0;       // where the open message starts
  bool inMessage_ = false;        // a postmark opened it
  bool inLeadingText_ = true;     // before the first postmark
  bool leadingHasText_ = false;
  bool lineHasText_ = false;      // the current line, while in the leading text
};

// Takes one ">" off lines that are ">" quotes followed by "From ". Only
// counts are held back while a line's start is undecided, so any run of
// quotes and any block boundary are handled alike.
class PostmarkUnquoter {
 public:
  void Feed(std::string_view in, std::string& out) {
    size_t at = 0;
    while (at < in.size()) {
      if (!atLineStart_) {
        const void* newline = std::memchr(in.data() + at, '\n', in.size() - at);
        const size_t end =
            newline != nullptr ? static_cast<const char*>(newline) - in.data() + 1 : in.size();
        out.append(in.substr(at, end - at));
        at = end;
        atLineStart_ = newline != nullptr;
        continue;
      }
      const char c = in[at];
      if (matched_ == 0 && c == '>') {
        ++quotes_;
        ++at;
      } else if (quotes_ > 0 && c == kPostmark[matched_]) {
        ++at;
        if (++matched_ == kPostmark.size()) {
          out.append(quotes_ - 1, '>');
          out.append(kPostmark);
          quotes_ = matched_ = 0;
          atLineStart_ = false;
        }
      } else {
        // Not a quoted postmark: what was held goes out as it came, and this
        // byte is read as part of the line.
        Release(out);
        atLineStart_ = false;
      }
    }
  }

  void Finish(std::string& out) { Release(out); }

 private:
  void Release(std::string& out) {
    out.append(quotes_, '>');
    out.append(kPostmark.substr(0, matched_));
    quotes_ = matched_ = 0;
  }

  bool atLineStart_ = true;  // a message starts on the line after its postmark
  size_t quotes_ = 0;
  size_t matched_ = 0;
};

class MboxMessageSource final : public ByteSource {
 public:
  MboxMessageSource(UniqueFd fd, MboxRange range, const std::string& path)
      : fd_(std::move(fd)), next_(range.Begin), end_(range.End), path_(path) {}

  size_t Read(char* into, size_t room) override {
    while (taken_ == pending_.size()) {
      pending_.clear();
      taken_ = 0;
      if (finished_) return 0;
      const size_t want = static_cast<size_t>(std::min<std::uint64_t>(end_ - next_, kReadBlock));
      const size_t got = want == 0 ? 0 : ReadAt(fd_.Get(), block_, want, next_, path_);
      if (got == 0) {
        // The end of the message, or of a file that shrank since it was scanned.
        unquoter_.Finish(pending_);
        finished_ = true;
        continue;
      }
      next_ += got;
      unquoter_.Feed(std::string_view(block_, got), pending_);
    }
    const size_t n = std::min(room, pending_.size() - taken_);
    std::memcpy(into, pending_.data() + taken_, n);
    taken_ += n;
    return n;
  }

 private:
  UniqueFd fd_;
  std::uint64_t next_;
  std::uint64_t end_;
  const std::string& path_;
  PostmarkUnquoter unquoter_;
  char block_[kReadBlock];
  std::string pending_;  // unquoted bytes not handed out yet
  size_t taken_ = 0;
  bool finished_ = false;
};

// Opens the file for reading; throws MailError when it is no regular file.
UniqueFd OpenRegular(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.Valid() && (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    fd = UniqueFd();
    errno = error;
  }
  if (!fd.Valid()) throw MailError("Cannot open file " + path + ": " + std::strerror(errno));
  return fd;
}

}  // namespace

MboxFile::MboxFile(const std::string& path) : path_(path) {
  const UniqueFd fd = OpenRegular(path);
  PostmarkScanner scanner;
  const std::unique_ptr<char[]> block(new char[kScanBlock]);
  std::uint64_t offset = 0;
  while (const size_t got = ReadAt(fd.Get(), block.get(), kScanBlock, offset, path_)) {
    scanner.Feed(block.get(), got);
    offset += got;
  }
  messages_ = scanner.Finish();
}

MboxFile::~MboxFile() = default;

std::unique_ptr<ByteSource> MboxFile::Open(size_t index) const {
  const MboxRange range = messages_.at(index);
  return std::make_unique<MboxMessageSource>(OpenRegular(path_), range, path_);
}

}  // namespace vellox
