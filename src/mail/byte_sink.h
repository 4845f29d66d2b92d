#pragma once
// Where decoded bytes go: a memory buffer for text parts, the temporary data
// file for attachments. Decoders push bytes; they never read back.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace vellox {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

class StringSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { data_.append(bytes); }
  const std::string& Data() const { return data_; }
  std::string& Data() { return data_; }

 private:
  std::string data_;
};

// The bytes of a text part, in one block that grows with realloc: the C
// library can grow a large block in place (by remapping it), so a text of
// many megabytes is not copied over and over while it is read.
class TextSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    if (bytes.empty()) return;
    if (size_ + bytes.size() > capacity_) Grow(size_ + bytes.size());
    std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  void Grow(size_t needed) {
    const size_t capacity = std::max(needed, std::max<size_t>(4096, capacity_ * 2));
    char* grown = static_cast<char*>(std::realloc(data_.get(), capacity));
    if (grown == nullptr) throw std::bad_alloc();
    (void)data_.release();
    data_.reset(grown);
    capacity_ = capacity;
  }
  std::unique_ptr<char, Free> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace vellox
