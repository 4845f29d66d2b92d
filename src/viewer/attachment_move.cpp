#include "viewer/attachment_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shared/file_copy.h"
#include "shared/file_names.h"
#include "shared/free_file_name.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

// Enough for every name a folder can hold; only a folder that keeps filling
// up under us could get this far.
constexpr unsigned kMaxNumberTries = 1000000;

mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

bool RenameCannotServe(int error) {
  // Another file system, or one that cannot rename without replacing.
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

enum class Step { Done, Taken, Failed };

// Creates `target` (never over a file or a link) with the usual mode, as a
// moved file is given, and fills it; a failed fill leaves nothing behind.
template <typename Fill>
Step CreateFilled(const std::string& target, std::string& error, Fill&& fill) {
  UniqueFd out(
      open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!out.Valid()) {
    if (errno == EEXIST) return Step::Taken;
    error = std::strerror(errno);
    return Step::Failed;
  }
  if (!fill(out.Get()) || close(out.Release()) != 0) {
    error = std::strerror(errno);
    unlink(target.c_str());
    return Step::Failed;
  }
  return Step::Done;
}

Step CopyTo(const std::string& source, const std::string& target, std::string& error) {
  UniqueFd in(open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.Valid()) {
    error = std::strerror(errno);
    return Step::Failed;
  }
  return CreateFilled(target, error, [&in](int out) { return CopyFileContents(in.Get(), out); });
}

Step WriteTo(std::string_view bytes, const std::string& target, std::string& error) {
  return CreateFilled(target, error, [bytes](int out) { return WriteAll(out, bytes); });
}

bool IsPlainEntry(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// Offers `name` in `folder`, then "name (n).ext" from the number `numbers`
// holds for it, to `place` until it takes one or fails.
template <typename Place>
void PlaceNumbered(const std::string& name, const std::string& folder, FreeNumbers& numbers,
                   MovedAttachment& result, Place&& place) {
  unsigned& next = numbers[name];
  for (unsigned tries = 0; tries < kMaxNumberTries; ++tries, ++next) {
    result.Target = NumberedFileName(folder + name, next);
    const Step step = place(result.Target);
    if (step == Step::Failed) return;
    if (step == Step::Done) {
      ++next;
      result.Moved = true;
      return;
    }
  }
  result.Error = std::strerror(EEXIST);
}

}  // namespace

MovedAttachment MoveAttachment(const std::string& source, const std::string& folder,
                               FreeNumbers& numbers) {
  MovedAttachment result;
  const std::string name = BaseName(source);
  result.Target = folder + name;
  if (!IsPlainEntry(name)) {
    result.Error = std::strerror(EINVAL);
    return result;
  }
  struct stat st {};
  if (lstat(source.c_str(), &st) != 0) {
    result.Error = std::strerror(errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.Error = std::strerror(EINVAL);
    return result;
  }

  bool rename = true;
  PlaceNumbered(name, folder, numbers, result, [&](const std::string& target) {
    if (rename) {
      if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        // The reader's files are private; a copy would have got the usual mode.
        chmod(target.c_str(), NewFileMode());
        return Step::Done;
      }
      if (errno == EEXIST) return Step::Taken;
      if (!RenameCannotServe(errno)) {
        result.Error = std::strerror(errno);
        return Step::Failed;
      }
      rename = false;
    }
    return CopyTo(source, target, result.Error);
  });
  return result;
}

MovedAttachment WriteAttachment(std::string_view bytes, const std::string& name,
                                const std::string& folder, FreeNumbers& numbers) {
  MovedAttachment result;
  result.Target = folder + name;
  if (!IsPlainEntry(name)) {
    result.Error = std::strerror(EINVAL);
    return result;
  }
  PlaceNumbered(name, folder, numbers, result, [&](const std::string& target) {
    return WriteTo(bytes, target, result.Error);
  });
  return result;
}

}  // namespace vellox
