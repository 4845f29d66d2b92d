/*
 * UniqueFd owns a descriptor that is closed when it is destroyed or replaced; -1 means empty.
 * Moves hand ownership over through Release and leave the source empty. Copies are deleted, so two
 * objects cannot close the same descriptor.
 */
#pragma once
// Owning wrappers for POSIX descriptors and directory streams.

#include <dirent.h>
#include <unistd.h>

#include <memory>

namespace vellox {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // The self-check stops a self-move from closing the descriptor it keeps.
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

}  // namespace vellox
