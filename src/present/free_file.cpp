/*
 * Finds a name in a folder that no file and no earlier call has taken, and claims it through a
 * step the caller gives. Place tries "name", then "stem (1).ext", "stem (2).ext", and so on,
 * starting from a counter kept for each folder and name and skipping every path this object
 * already handed out. Create claims a path by creating the file exclusively, and Reserve only
 * checks with lstat that nothing is there. CreateFreeFile uses a new FreeFiles each time, so it
 * remembers nothing between calls.
 */
#include "present/free_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "mail/mail_error.h"
#include "present/attachment_file_name.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

// The " (n)" goes before the extension, like FreeFileName, and the name is
// cut first so that the number always fits.
std::string NumberedName(std::string_view name, unsigned n) {
  if (n == 0) return FitFileName(name);
  const std::string suffix = " (" + std::to_string(n) + ")";
  // The name is cut by the suffix's length before the suffix goes in, so the result still fits:
  // "a.pdf" with n = 2 becomes "a (2).pdf".
  std::string fitted = FitFileName(name, kMaxFileNameBytes - suffix.size());
  fitted.insert(ExtensionStart(fitted), suffix);
  return fitted;
}

}  // namespace

std::string CreateFreeFile(const std::string& folder, std::string_view name) {
  return FreeFiles().Create(folder, name);
}

std::string FreeFiles::Create(const std::string& folder, std::string_view name) {
  return Place(folder, name, [](const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    return fd.Valid();
  });
}

std::string FreeFiles::Place(const std::string& folder, std::string_view name,
                             const std::function<bool(const std::string& path)>& place) {
  // The NUL keeps folder "x" with name "yz" and folder "xy" with name "z" from sharing one
  // counter.
  std::string key = folder;
  key += '\0';
  key += name;
  unsigned& next = next_[std::move(key)];
  for (;; ++next) {
    std::string path = folder + NumberedName(name, next);
    if (taken_.contains(path)) continue;  // reserved, with no file there
    // A `place` that fails without setting errno then counts as a failure and throws, not as a
    // taken name.
    errno = 0;
    if (place(path)) {
      // The counter moves past the number just taken, so the next call for this folder and name
      // starts at the number after it.
      ++next;
      taken_.insert(path);
      return path;
    }
    if (errno != EEXIST) throw MailError("Error saving attachment.");
  }
}

std::string FreeFiles::Reserve(const std::string& folder, std::string_view name) {
  return Place(folder, name, [](const std::string& path) {
    struct stat st {};
    // lstat sees a link itself, so a planted link counts as taken. Any error other than ENOENT
    // leaves its errno, and Place throws.
    if (::lstat(path.c_str(), &st) == 0) {
      errno = EEXIST;
      return false;
    }
    return errno == ENOENT;
  });
}

}  // namespace vellox
