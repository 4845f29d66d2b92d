#pragma once
// The decoded bytes of a part that is not text. Small data is held in
// memory, within a budget the whole process shares; larger data goes to a
// file of the reader's own, deleted with the object unless it has been moved
// out. Most attachments are small, and saving one is then a single write of
// the file where it ends up, with no temporary file to create and rename.

#include <cstdint>
#include <memory>
#include <string>

#include "mail/byte_sink.h"
#include "mail/byte_source.h"

namespace vellox {

class DataFile {
 public:
  // Up to this many bytes of one part are held in memory...
  static constexpr size_t kHoldLimit = 256 * 1024;
  // ...while all the parts held at one time, in every thread, hold no more
  // than this: a message of many parts, or many messages read side by side,
  // do not make memory grow with the size of their attachments.
  static constexpr size_t kHoldBudget = 32 * 1024 * 1024;

  DataFile();
  ~DataFile();
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // A sink for new data, valid until EndWrite. What does not stay in memory
  // goes to a new file in `folder` (the per-user work root when empty).
  ByteSink& BeginWrite(const std::string& folder);
  // Flushes and closes; throws MailError when the bytes could not be written.
  void EndWrite();

  // Whether it has data (maybe none at all): BeginWrite was called.
  bool HasData() const { return written_; }
  // The file of the data; "" before BeginWrite. Data held in memory is
  // written to a new file first (in the folder BeginWrite named), for
  // readers that need a file; throws MailError when none can be made.
  const std::string& Path() const;
  std::uint64_t Size() const { return size_; }
  // The bytes when they are held in memory, else null; they stay valid as
  // long as the pointer is kept, whatever happens to this object.
  std::shared_ptr<const std::string> HeldBytes() const;
  // Reads the data wherever it is.
  std::unique_ptr<ByteSource> OpenSource() const;

  // Saves the data at `path` unless something (a file, a link) is there
  // already: then false, with errno EEXIST. Held bytes are written to a new
  // file there; a file is renamed within one file system, else copied.
  // After a rename or a write, Path() names the new place and the file is no
  // longer deleted with this object. Throws MailError when the data cannot
  // be saved there.
  bool MoveToNew(const std::string& path);

 private:
  class Writer;
  struct Held;

  void Delete();

  std::string folder_;
  mutable std::string path_;
  mutable bool owned_ = false;  // path_ is our file, deleted with us
  bool written_ = false;
  std::uint64_t size_ = 0;
  std::shared_ptr<const Held> held_;
  std::unique_ptr<Writer> writer_;
};

}  // namespace vellox
