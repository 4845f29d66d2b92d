#include "viewer/locked_append.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "shared/atomic_file.h"
#include "shared/file_copy.h"
#include "shared/file_status.h"
#include "shared/unique_fd.h"
#include "viewer/csv_record_end.h"

namespace vellox {
namespace {

// A record is written in pieces of this size; the test hook runs between them.
constexpr size_t kRecordPiece = 1 << 16;
// The bytes before a record's start that its note keeps, to tell the file
// from another one that got the same inode after it was deleted.
constexpr off_t kNoteContext = 32;

void (*recordPieceHook)() = nullptr;

[[noreturn]] void Fail(int error, const char* what, const std::string& path) {
  throw std::system_error(error, std::generic_category(),
                          std::string(what) + " \"" + path + "\"");
}

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  return path.substr(0, slash);
}

bool EndsWithLineBreak(int fd, off_t size) {
  if (size == 0) return true;
  char last = 0;
  if (pread(fd, &last, 1, size - 1) != 1) return false;
  return last == '\n' || last == '\r';
}

struct LockedFile {
  UniqueFd fd;
  struct stat st {};  // taken once the lock is held
};

// Opens (creating it and its folders) and locks the file.
LockedFile OpenLocked(const std::string& path) {
  const std::string folder = ParentFolder(path);
  if (!folder.empty()) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 && !MakeFolders(folder, 0777))
      Fail(errno, "cannot create the folder of", path);
  }
  LockedFile file;
  file.fd.Reset(open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  if (!file.fd.Valid()) Fail(errno, "cannot open", path);
  if (fstat(file.fd.Get(), &file.st) != 0) Fail(errno, "cannot examine", path);
  if (!S_ISREG(file.st.st_mode)) Fail(EINVAL, "not a regular file:", path);
  while (flock(file.fd.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) Fail(errno, "cannot lock", path);
  }
  // The size only counts once the lock is held: another run may just have appended.
  if (fstat(file.fd.Get(), &file.st) != 0) Fail(errno, "cannot examine", path);
  return file;
}

// Writes the bytes at the end; a write that fails part-way is cut back off.
void WriteOrCutBack(int fd, off_t before, std::string_view bytes, const std::string& path) {
  if (WriteAll(fd, bytes)) return;
  const int error = errno;
  if (ftruncate(fd, before) != 0) {
    // Nothing more can be done: the error below says the write failed.
  }
  Fail(error, "cannot write", path);
}

std::string ReadRange(int fd, off_t from, off_t to) {
  std::string bytes(static_cast<size_t>(to - from), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done,
                              from + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return {};
    done += static_cast<size_t>(got);
  }
  return bytes;
}

// Reads the file from `from` to `to` into `end`; false on a read error.
bool Scan(int fd, off_t from, off_t to, CsvRecordEnd& end) {
  std::string buffer(1 << 16, '\0');
  while (from < to) {
    const size_t want = static_cast<size_t>(std::min<off_t>(to - from, buffer.size()));
    const ssize_t got = pread(fd, buffer.data(), want, from);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    end.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
    from += got;
  }
  return true;
}

// The note of an append in progress: where its record starts, and the bytes
// just before that start.
std::string NotePath(const std::string& folder, const struct stat& st) {
  std::string path = folder;
  if (path.back() != '/') path += '/';
  return path + "csv-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) +
         ".pending";
}

std::string NoteText(int fd, off_t start) {
  const off_t from = std::max<off_t>(0, start - kNoteContext);
  return std::to_string(start) + "\n" + ReadRange(fd, from, start);
}

void WriteNote(const std::string& note, const std::string& text) {
  UniqueFd fd(open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.Valid()) WriteAll(fd.Get(), text);  // without a note the file is read whole instead
}

// The record start a note gives, when the note is whole and fits the file.
std::optional<off_t> NotedStart(const std::string& note, int fd, off_t size) {
  UniqueFd in(open(note.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.Valid()) return std::nullopt;
  char text[64 + kNoteContext];
  const ssize_t got = read(in.Get(), text, sizeof text);
  if (got <= 0) return std::nullopt;
  const std::string_view content(text, static_cast<size_t>(got));
  const size_t newline = content.find('\n');
  if (newline == 0 || newline == std::string_view::npos || newline > 19) return std::nullopt;
  off_t start = 0;
  for (const char c : content.substr(0, newline)) {
    if (c < '0' || c > '9') return std::nullopt;
    start = start * 10 + (c - '0');
  }
  if (start > size || NoteText(fd, start) != content) return std::nullopt;
  return start;
}

// Where the file's last line break ends: 0 when it has none.
off_t AfterLastLineBreak(int fd, off_t size) {
  std::string buffer(1 << 16, '\0');
  for (off_t end = size; end > 0;) {
    const off_t from = std::max<off_t>(0, end - static_cast<off_t>(buffer.size()));
    const ssize_t got = pread(fd, buffer.data(), static_cast<size_t>(end - from), from);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return size;  // unreadable: nothing is cut
    for (ssize_t i = got; i > 0; --i)
      if (buffer[static_cast<size_t>(i - 1)] == '\n') return from + i;
    end = from;
  }
  return 0;
}

}  // namespace

void AppendJsonLinesLocked(const std::string& path, std::string_view lines) {
  const LockedFile file = OpenLocked(path);
  const int fd = file.fd.Get();
  off_t size = file.st.st_size;
  // A killed run may have left its last line unfinished: that object can
  // never be read, and a reader that meets it would stop there.
  if (size > 0 && !EndsWithLineBreak(fd, size)) {
    const off_t whole = AfterLastLineBreak(fd, size);
    if (ftruncate(fd, whole) != 0) Fail(errno, "cannot cut the unfinished line of", path);
    size = whole;
  }
  for (size_t at = 0; at < lines.size(); at += kRecordPiece) {
    WriteOrCutBack(fd, size, lines.substr(at, kRecordPiece), path);
    if (recordPieceHook != nullptr) recordPieceHook();
  }
}

void AppendLinesLocked(const std::string& path, std::string_view lines) {
  const LockedFile file = OpenLocked(path);
  const off_t before = file.st.st_size;
  std::string bytes;
  if (!EndsWithLineBreak(file.fd.Get(), before)) bytes = "\r\n";
  bytes.append(lines);
  WriteOrCutBack(file.fd.Get(), before, bytes, path);
  // The lock goes with the descriptor.
}

void AppendCsvRecordLocked(const std::string& path, std::string_view record,
                           const std::string& noteFolder) {
  const LockedFile file = OpenLocked(path);
  const int fd = file.fd.Get();
  off_t size = file.st.st_size;
  // Notes only go where nobody else can write or plant one.
  const std::string note =
      IsPrivateFolder(noteFolder) ? NotePath(noteFolder, file.st) : std::string();

  // A killed run may have left its record unfinished, maybe inside quotes:
  // close it, or every record after it would read as part of its field.
  CsvRecordEnd end;
  bool scanned = false;
  if (const std::optional<off_t> start = note.empty() ? std::nullopt : NotedStart(note, fd, size))
    scanned = Scan(fd, *start, size, end);
  else if (!EndsWithLineBreak(fd, size))
    scanned = Scan(fd, 0, size, end);
  std::string closer(scanned ? end.Closer() : std::string_view());
  if (closer.empty() && !EndsWithLineBreak(fd, size)) closer = "\r\n";
  if (!closer.empty()) {
    WriteOrCutBack(fd, size, closer, path);
    size += static_cast<off_t>(closer.size());
  }

  if (!note.empty()) WriteNote(note, NoteText(fd, size));
  try {
    for (size_t at = 0; at < record.size(); at += kRecordPiece) {
      WriteOrCutBack(fd, size, record.substr(at, kRecordPiece), path);
      if (recordPieceHook != nullptr) recordPieceHook();
    }
  } catch (...) {
    if (!note.empty()) unlink(note.c_str());
    throw;
  }
  if (!note.empty()) unlink(note.c_str());
}

void SetRecordPieceHookForTests(void (*hook)()) { recordPieceHook = hook; }

}  // namespace vellox
