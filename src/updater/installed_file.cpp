/*
 * Replaces one installed file with a downloaded copy without ever leaving the target half-written.
 * InstallFile examines the target with lstat, refuses folders, and asks whether a regular target
 * is a running program image. StageCopy then writes the bytes to a hidden temporary file in the
 * same folder, with the right mode, and syncs it. A running target is first renamed to its backup
 * name, and the staged file is then renamed over the target. When that last rename fails, the
 * backup is moved back.
 */
#include "updater/installed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shared/file_copy.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

// The mode of a file that did not exist before: programs and scripts are
// executable, everything else is not.
mode_t ModeForNewFile(int source) {
  char head[4] = {};
  // pread at offset 0 leaves the descriptor's offset unchanged, so the copy that follows still
  // starts at the first byte.
  const ssize_t got = pread(source, head, sizeof head, 0);
  // A four-byte ELF magic or a leading "#!" marks a program; a shorter file or a failed read (got
  // is -1) gets 0644.
  const bool program = (got >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) ||
                       (got >= 2 && head[0] == '#' && head[1] == '!');
  return program ? 0755 : 0644;
}

// Copies the source into a fresh hidden file beside the target; "" on failure.
std::string StageCopy(const std::string& source, const std::string& target, const struct stat* existing) {
  UniqueFd in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return {};
  const size_t slash = target.rfind('/');
  // For "/opt/v/viewer" this gives "/opt/v/.viewer.XXXXXX". With no slash, npos + 1 wraps to 0, so
  // the name becomes ".viewer.XXXXXX" in the current folder. Staying in the target's folder keeps
  // the later rename within one file system.
  std::string staged = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
  UniqueFd out(mkostemp(staged.data(), O_CLOEXEC));
  if (!out.Valid()) return {};
  // Only the permission bits of the old file carry over; its owner is left alone.
  const mode_t mode = existing ? (existing->st_mode & 07777) : ModeForNewFile(in.Get());
  // The close goes through Release so that its error is checked and the UniqueFd does not close
  // the descriptor a second time.
  const bool ok = CopyFileContents(in.Get(), out.Get()) && fchmod(out.Get(), mode) == 0 &&
                  fsync(out.Get()) == 0 && close(out.Release()) == 0;
  if (!ok) {
    unlink(staged.c_str());
    return {};
  }
  return staged;
}

}  // namespace

bool IsRunningProgramFile(const std::string& path) {
  UniqueFd probe(open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // Only ETXTBSY counts. A successful open, or a failure for any other reason (missing file, no
  // permission), gives false.
  return !probe.Valid() && errno == ETXTBSY;
}

InstallOutcome InstallFile(const std::string& source, const std::string& target,
                           const std::string& stamp, const std::function<bool()>& mayMoveRunningFile) {
  struct stat existing {};
  // lstat judges a symbolic link as itself: a link is not regular, so it is neither probed nor
  // copied for its mode, and the rename replaces the link.
  const bool exists = lstat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return InstallOutcome::Failed;
  const bool regular = exists && S_ISREG(existing.st_mode);

  const bool running = regular && IsRunningProgramFile(target);
  // The callback is asked only for a running target, and before anything is staged.
  if (running && !mayMoveRunningFile()) return InstallOutcome::KeptRunningFile;

  const std::string staged = StageCopy(source, target, regular ? &existing : nullptr);
  if (staged.empty()) return InstallOutcome::Failed;

  const std::string backup = target + stamp;
  if (running && rename(target.c_str(), backup.c_str()) != 0) {
    unlink(staged.c_str());
    return InstallOutcome::Failed;
  }
  if (rename(staged.c_str(), target.c_str()) != 0) {
    unlink(staged.c_str());
    // The restoring rename is attempted once and its result is not checked.
    if (running) rename(backup.c_str(), target.c_str());
    return InstallOutcome::Failed;
  }
  return running ? InstallOutcome::ReplacedWithBackup : InstallOutcome::Replaced;
}

}  // namespace vellox
