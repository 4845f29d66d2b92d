#include "mail/stores/message_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "mail/message.h"
#include "mail/outlook/msg_file.h"
#include "shared/folder_scanner.h"
#include "shared/text_util.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

// Enough for the first fields of any header; a longer first line is no
// field name anyway.
constexpr size_t kSniffBytes = 4096;

enum class Looks { Message, NotMessage, Unreadable };

Looks LooksLikeMessage(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return Looks::Unreadable;
  std::string start(kSniffBytes, '\0');
  ssize_t got = -1;
  do {
    got = pread(fd.Get(), start.data(), start.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return Looks::Unreadable;
  start.resize(static_cast<size_t>(got));
  return StartsLikeMessage(start) ? Looks::Message : Looks::NotMessage;
}

bool HasExtension(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0;
}

}  // namespace

bool StartsWithHeaderFields(std::string_view start) {
  bool first = true;
  while (!start.empty()) {
    const size_t newline = start.find('\n');
    if (newline == std::string_view::npos) return !first || IsHeaderFieldLine(start);
    std::string_view line = start.substr(0, newline);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) return !first;
    const bool continuation = line[0] == ' ' || line[0] == '\t';
    if (first ? !IsHeaderFieldLine(line) : !(continuation || IsHeaderFieldLine(line))) return false;
    first = false;
    start.remove_prefix(newline + 1);
  }
  return !first;
}

bool StartsLikeMessage(std::string_view start) {
  return IsCompoundFile(start) || StartsWithHeaderFields(start);
}

bool FileStartsLikeMessage(const std::string& path) { return LooksLikeMessage(path) == Looks::Message; }

std::vector<std::string> ListMessageFiles(const std::string& folder) {
  std::vector<std::string> files;
  FolderScanner scanner;
  scanner.Folder = folder;
  scanner.Filter = "*.*";
  scanner.MaxDepth = -1;
  scanner.FollowLinks = false;
  scanner.OnFile = [&files](FolderScanner&, const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (HasExtension(path) ? EndsText(path, ".eml") || EndsText(path, ".msg")
                           : LooksLikeMessage(path) != Looks::NotMessage)
      files.push_back(path);
  };
  scanner.Execute();
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace vellox
