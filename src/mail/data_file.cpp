#include "mail/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2
#include <utility>

#include "mail/mail_error.h"
#include "mail/temp_file.h"
#include "shared/file_copy.h"
#include "shared/unique_fd.h"

namespace vellox {

DataFile::DataFile() = default;

DataFile::~DataFile() { Delete(); }

DataFile::DataFile(DataFile&& other) noexcept
    : path_(std::move(other.path_)),
      owned_(std::exchange(other.owned_, false)),
      size_(other.size_),
      sink_(std::move(other.sink_)) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this != &other) {
    Delete();
    path_ = std::move(other.path_);
    owned_ = std::exchange(other.owned_, false);
    size_ = other.size_;
    sink_ = std::move(other.sink_);
  }
  return *this;
}

void DataFile::Delete() {
  sink_.reset();
  if (owned_ && !path_.empty()) ::unlink(path_.c_str());
  owned_ = false;
}

ByteSink& DataFile::BeginWrite(const std::string& folder) {
  Delete();
  int fd = -1;
  path_ = NewTempFileName(folder, fd);
  owned_ = true;
  size_ = 0;
  sink_ = std::make_unique<TempFileSink>(fd);
  return *sink_;
}

void DataFile::EndWrite() {
  if (!sink_) return;
  size_ = sink_->Written();
  const std::unique_ptr<TempFileSink> sink = std::move(sink_);
  sink->Close();
}

bool DataFile::MoveToNew(const std::string& path) {
  if (owned_) {
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      owned_ = false;
      path_ = path;
      return true;
    }
    if (errno == EEXIST) return false;
    // Another file system, or one that cannot rename without replacing:
    // copy, and keep deleting ours.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      throw MailError("Error saving attachment.");
  }
  UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out.Valid()) {
    if (errno == EEXIST) return false;
    throw MailError("Error saving attachment.");
  }
  UniqueFd in(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (path_.empty() || !in.Valid() || !CopyFileContents(in.Get(), out.Get()) ||
      ::close(out.Release()) != 0) {
    ::unlink(path.c_str());
    throw MailError("Error saving attachment.");
  }
  return true;
}

}  // namespace vellox
