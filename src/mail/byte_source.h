#pragma once
// Where the reader's bytes come from: a message already in memory, or a file
// read as it stands.

#include <cstddef>
#include <string>
#include <string_view>

namespace vellox {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `room` bytes; 0 means the end of the data.
  virtual size_t Read(char* into, size_t room) = 0;
};

class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string data) : data_(std::move(data)) {}
  size_t Read(char* into, size_t room) override;

 private:
  std::string data_;
  size_t pos_ = 0;
};

// A file read from the start; throws MailError when it cannot be opened
// (a missing file, a folder, no permission).
class FileSource final : public ByteSource {
 public:
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  size_t Read(char* into, size_t room) override;

 private:
  int fd_ = -1;
};

}  // namespace vellox
