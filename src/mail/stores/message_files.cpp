#include "mail/stores/message_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "mail/mail_error.h"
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

// The first bytes of the file; the errno value when it cannot be read.
struct FileStart {
  std::string bytes;
  int error = 0;
};

FileStart ReadStart(const std::string& path) {
  FileStart start;
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) {
    start.error = errno;
    return start;
  }
  start.bytes.resize(kSniffBytes);
  ssize_t got = -1;
  do {
    got = pread(fd.Get(), start.bytes.data(), start.bytes.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    start.error = errno;
    got = 0;
  }
  start.bytes.resize(static_cast<size_t>(got));
  return start;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view NameOf(std::string_view path) { return path.substr(path.rfind('/') + 1); }

bool HasExtension(std::string_view path) {
  const std::string_view name = NameOf(path);
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0;
}

std::string_view ParentOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegular(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A postmark as mbox writers put them: "From " and the envelope sender, then
// a date with its time ("Mon Jan  1 00:00:00 2024"; Thunderbird writes "-"
// for the sender).
bool IsPostmarkLine(std::string_view line) {
  if (!line.starts_with("From ") || line.size() < 7 || line[5] == ' ') return false;
  for (size_t i = 6; i + 1 < line.size(); ++i)
    if (line[i] == ':' && IsDigit(line[i - 1]) && IsDigit(line[i + 1])) return true;
  return false;
}

// Where the files of a walk's Maildirs go: a folder "cur", "new" or "tmp"
// whose parent holds "cur" and "new" is part of one. The answer is kept for
// each parent, which holds many files.
class MaildirFolders {
 public:
  enum class Role { None, Messages, Delivering };

  Role RoleOf(std::string_view folder) {
    const std::string_view name = NameOf(folder);
    if (name != "cur" && name != "new" && name != "tmp") return Role::None;
    const std::string parent(ParentOf(folder));
    auto found = maildirs_.find(parent);
    if (found == maildirs_.end())
      found = maildirs_.emplace(parent, IsFolder(parent + "/cur") && IsFolder(parent + "/new")).first;
    if (!found->second) return Role::None;
    return name == "tmp" ? Role::Delivering : Role::Messages;
  }

 private:
  std::map<std::string, bool, std::less<>> maildirs_;
};

std::string SystemReason(int error) { return std::strerror(error); }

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

bool FileStartsLikeMessage(const std::string& path) {
  const FileStart start = ReadStart(path);
  return start.error == 0 && StartsLikeMessage(start.bytes);
}

FileContent ContentOf(std::string_view start) {
  if (StartsLikeMessage(start)) return FileContent::Message;
  if (IsPostmarkLine(start.substr(0, start.find('\n')))) return FileContent::Mbox;
  // A NUL byte is what tells binary content from text, as grep and diff
  // tell it: every picture, archive or office file has some near its
  // start, random bytes one in 256, and text none (encodings of binary
  // data in text, yEnc included, leave it out).
  if (start.find('\0') != std::string_view::npos) return FileContent::Binary;
  if (start.find_first_not_of(" \t\r\n\f") == std::string_view::npos) return FileContent::Empty;
  return FileContent::HeaderlessText;
}

FileContent FileContentOf(const std::string& path) {
  const FileStart start = ReadStart(path);
  if (start.error != 0)
    throw MailError("Cannot open file " + path + ": " + SystemReason(start.error));
  return ContentOf(start.bytes);
}

std::string_view NotMessageReason(FileContent content) {
  switch (content) {
    case FileContent::Binary: return "not a message: binary content";
    case FileContent::Empty: return "not a message: nothing readable (an empty file)";
    case FileContent::Message:
    case FileContent::Mbox:
    case FileContent::HeaderlessText: break;
  }
  return {};
}

StoreListing ListMessageStores(const std::string& folder,
                               const std::function<void(size_t seen)>& seen) {
  StoreListing listing;
  std::vector<StoreEntry>& entries = listing.Entries;
  MaildirFolders maildirs;
  size_t files = 0;
  const auto unreadable = [&entries](std::string path, std::string error) {
    entries.push_back({std::move(path), StoreEntry::Kind::Unreadable, std::move(error)});
  };

  FolderScanner scanner;
  scanner.Folder = folder;
  scanner.Filter = "*.*";
  scanner.MaxDepth = -1;
  scanner.FollowLinks = false;
  scanner.OnError = [&](FolderScanner&, const std::string& path, int error) {
    if (IsFolder(path))
      unreadable(path + "/", "cannot read the folder: " + SystemReason(error));
    else
      unreadable(path, "cannot read the folder it is in: " + SystemReason(error));
  };
  scanner.OnFile = [&](FolderScanner&, const std::string& path) {
    if (seen) seen(++files);
    if (!IsRegular(path)) return;
    const std::string_view name = NameOf(path);
    if (EndsText(name, ".msf")) {
      ++listing.LeftOut;  // Thunderbird's index of the mbox beside it
      return;
    }
    switch (maildirs.RoleOf(ParentOf(path))) {
      case MaildirFolders::Role::Messages:
        entries.push_back({path, StoreEntry::Kind::MessageFile, {}});
        return;
      case MaildirFolders::Role::Delivering: ++listing.LeftOut; return;
      case MaildirFolders::Role::None: break;
    }
    if (EndsText(name, ".eml") || EndsText(name, ".msg")) {
      entries.push_back({path, StoreEntry::Kind::MessageFile, {}});
      return;
    }
    if (EndsText(name, ".mbox") || EndsText(name, ".mbx")) {
      entries.push_back({path, StoreEntry::Kind::Mbox, {}});
      return;
    }
    const bool thunderbirdFolder = IsRegular(path + ".msf");
    if (HasExtension(path) && !thunderbirdFolder) {
      ++listing.LeftOut;
      return;
    }
    const FileStart start = ReadStart(path);
    if (start.error != 0) {
      unreadable(path, "Cannot open file " + path + ": " + SystemReason(start.error));
      return;
    }
    const FileContent content = ContentOf(start.bytes);
    // Beside its index, a file is a Thunderbird folder even when empty.
    if (content == FileContent::Mbox ||
        (thunderbirdFolder && (content == FileContent::Empty || content == FileContent::Message)))
      entries.push_back({path, StoreEntry::Kind::Mbox, {}});
    else if (content == FileContent::Message)
      entries.push_back({path, StoreEntry::Kind::MessageFile, {}});
    else
      ++listing.LeftOut;
  };
  scanner.Execute();
  std::sort(entries.begin(), entries.end(),
            [](const StoreEntry& a, const StoreEntry& b) { return a.Path < b.Path; });
  return listing;
}

}  // namespace vellox
