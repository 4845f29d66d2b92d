#include "mail/stores/message_file.h"

#include <algorithm>
#include <cstring>

#include "mail/outlook/msg_file.h"

namespace vellox {
namespace {

// Hands out the bytes read to tell the format, then the rest of the source.
class ReplayedSource final : public ByteSource {
 public:
  ReplayedSource(std::string start, ByteSource& rest) : start_(std::move(start)), rest_(rest) {}

  size_t Read(char* into, size_t room) override {
    if (at_ == start_.size()) return rest_.Read(into, room);
    const size_t n = std::min(room, start_.size() - at_);
    std::memcpy(into, start_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  std::string start_;
  size_t at_ = 0;
  ByteSource& rest_;
};

// Reads until `into` holds `size` bytes or the source ends.
void ReadUpTo(ByteSource& source, std::string& into, size_t size) {
  while (into.size() < size) {
    const size_t had = into.size();
    into.resize(size);
    const size_t got = source.Read(into.data() + had, size - had);
    into.resize(had + got);
    if (got == 0) return;
  }
}

}  // namespace

Message ReadMessageFile(ByteSource& source, const ReaderOptions& options) {
  std::string start;
  ReadUpTo(source, start, kCompoundFileSignature.size());
  if (!IsCompoundFile(start)) {
    ReplayedSource replayed(std::move(start), source);
    return ReadMessage(replayed, options);
  }
  // An item's streams are found by sector numbers all over the file: it is
  // read whole, which bounds the memory by the file's size.
  std::string bytes = std::move(start);
  constexpr size_t kChunk = 1 << 20;
  for (size_t got = 1; got != 0;) {
    const size_t had = bytes.size();
    bytes.resize(had + kChunk);
    got = source.Read(bytes.data() + had, kChunk);
    bytes.resize(had + got);
  }
  return ReadMsgFile(bytes, options);
}

}  // namespace vellox
