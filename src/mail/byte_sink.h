#pragma once
// Where decoded bytes go: a memory buffer for text parts, the temporary data
// file for attachments. Decoders push bytes; they never read back.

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

}  // namespace vellox
