#include "shared/folder_scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "shared/unique_fd.h"

namespace vellox {
namespace {

struct Entry {
  std::string name;
  bool folder = false;
  dev_t device = 0;
  ino_t inode = 0;
};

struct FolderEntries {
  std::vector<Entry> entries;
  int error = 0;  // why the folder could not be listed; 0 when it was
  // Entries whose kind could not be told (a folder that can be listed but
  // not entered), with the errno value of each.
  std::vector<std::pair<std::string, int>> unknown;
};

// The folder's entries, "." and ".." left out, read in full before any event
// runs: a handler may delete or create files in the folder being walked.
// A link to a folder counts as a folder; without `followLinks` a link is
// left out.
FolderEntries ReadFolder(const std::string& folder, bool followLinks) {
  FolderEntries result;
  std::vector<Entry>& entries = result.entries;
  UniqueDir stream(opendir(folder.empty() ? "/" : folder.c_str()));
  if (!stream) {
    result.error = errno;
    return result;
  }
  const int fd = dirfd(stream.get());
  while (const dirent* item = readdir(stream.get())) {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
    Entry entry{item->d_name};
    struct stat st {};
    const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    const bool known = fstatat(fd, item->d_name, &st, flags) == 0;
    if (!known && errno != ENOENT) {
      result.unknown.emplace_back(item->d_name, errno);
      continue;
    }
    if (!followLinks && (item->d_type == DT_LNK || (known && S_ISLNK(st.st_mode)))) continue;
    if (known && S_ISDIR(st.st_mode)) {
      entry.folder = true;
      entry.device = st.st_dev;
      entry.inode = st.st_ino;
    }
    entries.push_back(std::move(entry));
  }
  return result;
}

// The pattern for fnmatch: "[" and "\" are plain characters in file patterns,
// and "*.*" stands for every name, dotted or not.
std::string FnmatchPattern(std::string_view pattern) {
  if (pattern == "*.*") return "*";
  std::string out;
  for (char c : pattern) {
    if (c == '[' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

void FolderScanner::Pump() const {
  if (ProcessMessages) ProcessMessages();
}

void FolderScanner::Execute() {
  if (running_) return;
  running_ = true;
  walked_.clear();
  try {
    if (OnStart) OnStart(*this);
    Walk(Folder, 0);
    if (OnFinish) OnFinish(*this);
  } catch (...) {
    running_ = false;
    walked_.clear();
    throw;
  }
  running_ = false;
  walked_.clear();
}

void FolderScanner::Walk(std::string folder, int level) {
  if (MaxDepth >= 0 && level > MaxDepth) return;
  if (!folder.empty() && folder.back() == '/') folder.pop_back();

  struct stat self {};
  if (stat(folder.empty() ? "/" : folder.c_str(), &self) != 0) {
    if (errno != ENOENT && errno != ENOTDIR && OnError) OnError(*this, folder, errno);
    return;
  }
  if (!S_ISDIR(self.st_mode)) return;
  if (!walked_.emplace(self.st_dev, self.st_ino).second) return;

  // Read once for the files and the sub-folders alike.
  const FolderEntries listing = ReadFolder(folder, FollowLinks);
  if (listing.error != 0) {
    if (OnError) OnError(*this, folder, listing.error);
    return;
  }
  if (OnError)
    for (const auto& [name, error] : listing.unknown) OnError(*this, folder + "/" + name, error);

  std::string_view patterns = Filter;
  while (!patterns.empty()) {
    const size_t semicolon = patterns.find(';');
    const std::string_view pattern = patterns.substr(0, semicolon);
    patterns = semicolon == std::string_view::npos ? std::string_view{} : patterns.substr(semicolon + 1);
    if (pattern.empty()) continue;

    const std::string match = FnmatchPattern(pattern);
    for (const Entry& entry : listing.entries) {
      if (fnmatch(match.c_str(), entry.name.c_str(), FNM_CASEFOLD) != 0) continue;
      Pump();
      if (!entry.folder && OnFile) OnFile(*this, folder + "/" + entry.name);
    }
  }

  for (const Entry& entry : listing.entries) {
    if (!entry.folder) continue;
    const std::string sub = folder + "/" + entry.name;
    if (OnFolder) OnFolder(*this, sub);
    if (Recursive) Walk(sub, level + 1);
    Pump();
  }
}

}  // namespace vellox
