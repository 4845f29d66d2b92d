/*
 * Stores a part's decoded bytes in memory or in a temporary file. The Writer holds bytes while the
 * part stays within kHoldLimit and the shared budget allows, and from the first write that does
 * not, it moves everything to a file. EndWrite hands the result to the DataFile either as a shared
 * Held block or as an owned file path. Path, OpenSource and MoveToNew then read, write out or
 * relocate the data. Held budget passes from the Writer to Held and is returned only when the last
 * pointer to Held is dropped, including pointers from HeldBytes.
 */
#include "mail/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>  // renameat2
#include <cstring>
#include <utility>

#include "mail/mail_error.h"
#include "mail/temp_file.h"
#include "shared/file_copy.h"
#include "shared/unique_fd.h"

namespace vellox {

namespace {

// The bytes held in memory by every DataFile of the process.
std::atomic<size_t> heldBytes{0};

bool TakeBudget(size_t n) {
  size_t now = heldBytes.load(std::memory_order_relaxed);
  do {
    // The min keeps the subtraction from wrapping. With 33400000 bytes held, a request for 200000
    // finds 154432 free and fails. A failed compare_exchange_weak reloads now, so the check is
    // redone against the fresh total.
    if (n > DataFile::kHoldBudget - std::min(now, DataFile::kHoldBudget)) return false;
  } while (!heldBytes.compare_exchange_weak(now, now + n, std::memory_order_relaxed));
  return true;
}

void ReturnBudget(size_t n) {
  if (n != 0) heldBytes.fetch_sub(n, std::memory_order_relaxed);
}

// Reads held bytes, keeping them alive meanwhile.
class HeldSource final : public ByteSource {
 public:
  explicit HeldSource(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
  size_t Read(char* into, size_t room) override {
    // pos_ never passes the size, so at the end n is 0, which ends the reading.
    const size_t n = std::min(room, bytes_->size() - pos_);
    std::memcpy(into, bytes_->data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::shared_ptr<const std::string> bytes_;
  size_t pos_ = 0;
};

}  // namespace

struct DataFile::Held {
  Held(std::string bytes, size_t taken) : Bytes(std::move(bytes)), Taken(taken) {}
  // Runs when the last shared pointer goes, aliasing ones from HeldBytes included, so the budget
  // counts bytes that readers still keep alive.
  ~Held() { ReturnBudget(Taken); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  const std::string Bytes;
  const size_t Taken;  // what it counts against the budget
};

// Holds the bytes while they fit the limit and the budget; from the first
// write that does not, everything goes to a temporary file.
class DataFile::Writer final : public ByteSink {
 public:
  explicit Writer(std::string folder) : folder_(std::move(folder)) {}
  // CloseFile has emptied path_ for a file handed to the DataFile, and TakeHeld has zeroed taken_,
  // so only an abandoned write unlinks its file or returns budget here.
  ~Writer() override {
    ReturnBudget(taken_);
    file_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Write(std::string_view bytes) override {
    size_ += bytes.size();
    if (!file_) {
      // With 200 KiB held, a 100 KiB write exceeds the 256 KiB limit and spills. Once file_
      // exists, every later write goes to the file, however small.
      if (held_.size() + bytes.size() <= kHoldLimit && TakeBudget(bytes.size())) {
        taken_ += bytes.size();
        held_.append(bytes);
        return;
      }
      // size_ was already counted, so it covers bytes held, spilled or written alike.
      Spill();
    }
    file_->Write(bytes);
  }

  std::uint64_t Size() const { return size_; }
  bool Spilled() const { return file_ != nullptr; }

  // The temporary file, closed; from now on the caller deletes it.
  std::string CloseFile() {
    file_->Close();
    return std::exchange(path_, std::string());
  }

  std::shared_ptr<const Held> TakeHeld() {
    return std::make_shared<const Held>(std::move(held_), std::exchange(taken_, 0));
  }

 private:
  void Spill() {
    int fd = -1;
    path_ = NewTempFileName(folder_, fd);
    file_ = std::make_unique<TempFileSink>(fd);
    // The held bytes go to the file first so it keeps the data in order; only then are the memory
    // and the budget released.
    file_->Write(held_);
    // Swapping with an empty string frees the capacity, which clear would keep.
    std::string().swap(held_);
    ReturnBudget(std::exchange(taken_, 0));
  }

  std::string folder_;
  std::string held_;
  size_t taken_ = 0;
  std::uint64_t size_ = 0;
  std::string path_;  // the temporary file, once there is one
  std::unique_ptr<TempFileSink> file_;
};

DataFile::DataFile() = default;

DataFile::~DataFile() { Delete(); }

// owned_ and written_ are cleared in the source, so the moved-from object's destructor unlinks
// nothing.
DataFile::DataFile(DataFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      path_(std::move(other.path_)),
      owned_(std::exchange(other.owned_, false)),
      written_(std::exchange(other.written_, false)),
      size_(other.size_),
      held_(std::move(other.held_)),
      writer_(std::move(other.writer_)) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    Delete();
    folder_ = std::move(other.folder_);
    path_ = std::move(other.path_);
    owned_ = std::exchange(other.owned_, false);
    written_ = std::exchange(other.written_, false);
    size_ = other.size_;
    held_ = std::move(other.held_);
    writer_ = std::move(other.writer_);
  }
  return *this;
}

void DataFile::Delete() {
  writer_.reset();
  held_.reset();
  // path_ and size_ are left as they are; BeginWrite resets them itself.
  if (owned_ && !path_.empty()) ::unlink(path_.c_str());
  owned_ = false;
}

ByteSink& DataFile::BeginWrite(const std::string& folder) {
  Delete();
  folder_ = folder;
  path_.clear();
  size_ = 0;
  written_ = true;
  writer_ = std::make_unique<Writer>(folder);
  return *writer_;
}

void DataFile::EndWrite() {
  if (!writer_) return;
  // The Writer is destroyed at the end of this call, after its file or its held bytes have been
  // taken.
  const std::unique_ptr<Writer> writer = std::move(writer_);
  size_ = writer->Size();
  if (writer->Spilled()) {
    path_ = writer->CloseFile();
    owned_ = true;
  } else {
    held_ = writer->TakeHeld();
  }
}

const std::string& DataFile::Path() const {
  // The first call writes held bytes to a new owned file kept in the mutable path_, so later calls
  // reuse it. held_ stays, so OpenSource still reads from memory.
  if (path_.empty() && held_) {
    int fd = -1;
    std::string path = NewTempFileName(folder_, fd);
    UniqueFd file(fd);
    if (!WriteAll(file.Get(), held_->Bytes) || ::close(file.Release()) != 0) {
      ::unlink(path.c_str());
      throw MailError("Error writing attachment data.");
    }
    path_ = std::move(path);
    owned_ = true;
  }
  return path_;
}

std::shared_ptr<const std::string> DataFile::HeldBytes() const {
  if (!held_) return nullptr;
  return {held_, &held_->Bytes};
}

std::unique_ptr<ByteSource> DataFile::OpenSource() const {
  if (held_) return std::make_unique<HeldSource>(HeldBytes());
  return std::make_unique<FileSource>(Path());
}

bool DataFile::MoveToNew(const std::string& path) {
  if (owned_) {
    // A rename that succeeds gives up ownership, so the saved file is not deleted with this
    // object.
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      owned_ = false;
      path_ = path;
      held_.reset();
      return true;
    }
    // errno stays EEXIST for the caller.
    if (errno == EEXIST) return false;
    // Another file system, or one that cannot rename without replacing:
    // copy, and keep deleting ours.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      throw MailError("Error saving attachment.");
  } else if (held_) {
    // The mode a reader's temporary file has, as if it had been renamed.
    UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.Valid()) {
      if (errno == EEXIST) return false;
      throw MailError("Error saving attachment.");
    }
    // A failed write or close removes the partly written file before throwing.
    if (!WriteAll(out.Get(), held_->Bytes) || ::close(out.Release()) != 0) {
      ::unlink(path.c_str());
      throw MailError("Error saving attachment.");
    }
    // owned_ stays false here, so the written file is not deleted with this object.
    path_ = path;
    held_.reset();
    return true;
  }
  // This is reached for a file that could not be renamed, or for one that is not owned. After the
  // copy, path_ and owned_ are unchanged, so an owned temporary file is still deleted with this
  // object.
  UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out.Valid()) {
    if (errno == EEXIST) return false;
    throw MailError("Error saving attachment.");
  }
  UniqueFd in(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  // An empty path_ or a failed open, copy or close removes the new file before throwing.
  if (path_.empty() || !in.Valid() || !CopyFileContents(in.Get(), out.Get()) ||
      ::close(out.Release()) != 0) {
    ::unlink(path.c_str());
    throw MailError("Error saving attachment.");
  }
  return true;
}

}  // namespace vellox
