/*
 * Carries out copy, move, delete and rename on paths, first expanding a wildcard in the last
 * component of the source. ShellFileOperation checks its arguments, expands the source, then hands
 * each entry to DeleteFolder, rename, CopyEntry or MoveEntry. CopyEntry recurses through folders,
 * and MoveEntry falls back to it when rename cannot do the job. Existing targets are either
 * cleared by ClearTarget or avoided through FreeFileName.
 */
#include "shared/shell_file_operation.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/atomic_file.h"
#include "shared/file_copy.h"
#include "shared/file_names.h"
#include "shared/file_status.h"
#include "shared/folder_delete.h"
#include "shared/free_file_name.h"
#include "shared/text_util.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

std::string DropFinalSlash(std::string_view path) {
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  // Avoids a doubled "/" when the folder is "/" itself: Join("/", "x") gives "/x". The folder must
  // not be empty.
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::optional<struct stat> LinkStatus(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

// The path with its folder part resolved, so that "a/../b" and links to
// folders compare as what they are; the last component is kept as written.
std::string Canonical(const std::string& path) {
  // When the parent cannot be resolved, for example because it does not exist yet, the path is
  // compared as written.
  std::unique_ptr<char, decltype(&std::free)> parent(realpath(ParentOf(path).c_str(), nullptr),
                                                     &std::free);
  return parent ? Join(parent.get(), BaseName(path)) : path;
}

bool IsInside(const std::string& path, const std::string& folder) {
  const std::string inner = Canonical(path);
  const std::string outer = Canonical(folder);
  // The "/" after outer stops "/a/bc" from counting as inside "/a/b".
  return inner == outer || inner.rfind(outer + "/", 0) == 0;
}

bool HasPattern(const std::string& name) { return name.find_first_of("*?[") != std::string::npos; }

// The entries a source names: itself, or the matches of its last component.
std::vector<std::string> ExpandSource(const std::string& source, bool& isPattern) {
  std::vector<std::string> entries;
  std::string pattern = BaseName(source);
  isPattern = HasPattern(pattern);
  // Without a wildcard the source is its own single entry when anything exists there, even a
  // dangling link; otherwise the list is empty.
  if (!isPattern) {
    if (LinkStatus(source)) entries.push_back(source);
    return entries;
  }
  if (pattern == "*.*") pattern = "*";  // every name, with or without a dot
  const std::string folder = ParentOf(source);
  UniqueDir stream(opendir(folder.c_str()));
  if (!stream) return entries;
  while (const dirent* entry = readdir(stream.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // fnmatch runs with no flags, so matching is case-sensitive and "*" also matches names
    // starting with ".".
    if (fnmatch(pattern.c_str(), entry->d_name, 0) == 0) entries.push_back(Join(folder, entry->d_name));
  }
  return entries;
}

// Makes room for a new entry at `to` when replacing: an existing non-folder
// is removed (a link is removed, never written through); a folder stays, to
// be merged into, and only a folder may be merged into one.
bool ClearTarget(const std::string& to, bool sourceIsFolder) {
  const auto existing = LinkStatus(to);
  if (!existing) return true;
  // A file source onto an existing folder fails. Any other existing entry is unlinked, even when
  // the source is a folder.
  if (S_ISDIR(existing->st_mode)) return sourceIsFolder;
  return unlink(to.c_str()) == 0;
}

bool CopyEntry(const std::string& from, const std::string& to) {
  const auto status = LinkStatus(from);
  if (!status) return false;
  if (!ClearTarget(to, S_ISDIR(status->st_mode))) return false;

  if (S_ISLNK(status->st_mode)) {
    // A link's st_size is its target's length. The spare byte lets a result that filled the
    // buffer, as when the link changed in between, be told apart and refused.
    std::string target(static_cast<size_t>(status->st_size) + 1, '\0');
    const ssize_t length = readlink(from.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) >= target.size()) return false;
    target.resize(static_cast<size_t>(length));
    return symlink(target.c_str(), to.c_str()) == 0;
  }

  if (S_ISREG(status->st_mode)) {
    UniqueFd in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.Valid()) return false;
    // O_EXCL makes the create fail if something appeared at `to` after ClearTarget, instead of
    // writing into it. Only the permission bits of the mode are kept.
    UniqueFd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      status->st_mode & 0777));
    if (!out.Valid()) return false;
    const bool ok = CopyFileContents(in.Get(), out.Get());
    // The close result is checked because a write error may show only there; a partial copy is
    // unlinked.
    if (close(out.Release()) != 0 || !ok) {
      unlink(to.c_str());
      return false;
    }
    return true;
  }

  if (S_ISDIR(status->st_mode)) {
    // A folder already at `to` is merged into. A new one gets the source's permissions plus owner
    // rwx, so its content can be written.
    if (!LinkStatus(to) && mkdir(to.c_str(), (status->st_mode & 0777) | 0700) != 0) return false;
    UniqueDir stream(opendir(from.c_str()));
    if (!stream) return false;
    bool ok = true;
    while (const dirent* entry = readdir(stream.get())) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      // A failing entry does not stop the others; `ok` only records the failure.
      ok = CopyEntry(Join(from, entry->d_name), Join(to, entry->d_name)) && ok;
    }
    return ok;
  }
  return false;  // devices, pipes and sockets are not copied
}

bool MoveEntry(const std::string& from, const std::string& to) {
  // rename replaces an existing file or an empty folder at `to`. The errors below send the entry
  // through copy and delete instead.
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  // Another file system, or a folder to merge into: copy, then remove.
  if (errno != EXDEV && errno != ENOTEMPTY && errno != EEXIST) return false;
  // The source is deleted only when every entry was copied, so a failed copy leaves it in place.
  return CopyEntry(from, to) && DeleteFolder(from);
}

}  // namespace

bool ShellFileOperation(std::string_view sourceText, std::string_view destinationText,
                        int operation, bool replaceExisting, bool /*showProgress*/) {
  if (sourceText.empty()) return false;
  if (destinationText.empty() && operation != FO_DELETE) return false;
  if (SameText(sourceText, destinationText)) return false;
  if (operation < FO_MOVE || operation > FO_RENAME) return false;

  const std::string source = DropFinalSlash(sourceText);
  const std::string destination = DropFinalSlash(destinationText);
  bool isPattern = false;
  const std::vector<std::string> entries = ExpandSource(source, isPattern);
  // A pattern that matched nothing succeeds for copy, move and delete. A missing plain source, or
  // a rename, fails.
  if (entries.empty()) return isPattern && operation != FO_RENAME;  // nothing matched: nothing to do

  if (operation == FO_DELETE) {
    bool ok = true;
    for (const std::string& entry : entries) ok = DeleteFolder(entry) && ok;
    return ok;
  }

  if (operation == FO_RENAME) {
    if (isPattern) return false;
    std::string target = destination.find('/') == std::string::npos
                             ? Join(ParentOf(source), destination)
                             : destination;
    // A destination without "/" is a name in the source's folder: ("a/b.txt", "c.txt") renames to
    // "a/c.txt", or to "a/c (1).txt" when that name is taken and replaceExisting is false.
    if (!replaceExisting) target = FreeFileName(target);
    return rename(source.c_str(), target.c_str()) == 0;
  }

  // A pattern always copies into a folder, which is created here when missing.
  if (isPattern && !IsDirectory(destination) && !MakeFolders(destination)) return false;
  const bool intoFolder = isPattern || IsDirectory(destination);

  bool ok = true;
  for (const std::string& entry : entries) {
    std::string target = intoFolder ? Join(destination, BaseName(entry)) : destination;
    const auto status = LinkStatus(entry);
    // Example: copying folder "a" into folder "a/sub" gives the target "a/sub/a", which lies
    // inside "a", so that entry fails.
    if (status && S_ISDIR(status->st_mode) && IsInside(target, entry)) {
      ok = false;  // a folder into itself would never end
      continue;
    }
    if (!replaceExisting) target = FreeFileName(target);
    ok = (operation == FO_COPY ? CopyEntry(entry, target) : MoveEntry(entry, target)) && ok;
  }
  return ok;
}

}  // namespace vellox
