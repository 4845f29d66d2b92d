#pragma once
// The decoded bytes of a part that is not text, in a file of the reader's
// own. The file is deleted with the object unless it has been moved out.

#include <cstdint>
#include <memory>
#include <string>

#include "mail/byte_sink.h"

namespace vellox {

class TempFileSink;

class DataFile {
 public:
  DataFile();
  ~DataFile();
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // A new empty file in `folder` (the per-user work root when empty) and a
  // sink for its bytes, valid until EndWrite.
  ByteSink& BeginWrite(const std::string& folder);
  // Flushes and closes; throws MailError when the bytes could not be written.
  void EndWrite();

  const std::string& Path() const { return path_; }
  std::uint64_t Size() const { return size_; }

  // Moves the file to `path` unless something (a file, a link) is there
  // already: then false, with errno EEXIST. A rename within one file system,
  // else a copy; after a rename the file is no longer deleted with this
  // object, and Path() names its new place. Throws MailError when the data
  // cannot be saved there.
  bool MoveToNew(const std::string& path);

 private:
  void Delete();

  std::string path_;
  bool owned_ = false;
  std::uint64_t size_ = 0;
  std::unique_ptr<TempFileSink> sink_;
};

}  // namespace vellox
