/*
 * Builds a line-oriented text summary of a parsed Message: quoted header fields, an encoding line,
 * one body line with a size and 64-bit hash, one indented line per part, then one line per defect.
 * Data held in files is hashed by reading the file back, and text by hashing its lines joined with
 * CR LF, so text sizes count each CR LF. Quoted escapes quotes, backslashes and control bytes, so
 * every field stays on one output line. DumpParts rebuilds each part's numbered path from the
 * depth that ForEachPart reports.
 */
#include "mail/structure_dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "mail/mail_date.h"
#include "mail/message.h"

namespace vellox {

namespace {

// FNV-1a, 64 bits: stable across platforms, enough to tell contents apart.
class Fnv1a {
 public:
  // Folds each byte in by XOR and then multiply; size_ keeps growing over every call, so several
  // Adds hash like one Add of their concatenation.
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      hash_ ^= c;
      hash_ *= 0x100000001b3ULL;
    }
    size_ += bytes.size();
  }
  uint64_t Hash() const { return hash_; }
  uint64_t Size() const { return size_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
  uint64_t size_ = 0;
};

// Each line followed by CR LF, as the lines hold them.
Fnv1a HashLines(const TextLines& lines) {
  Fnv1a h;
  h.Add(lines.Joined());
  return h;
}

Fnv1a HashFile(const std::string& path) {
  Fnv1a h;
  // A file that cannot be opened gives the same result as an empty one: size 0 and the initial
  // hash.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return h;
  char buf[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) h.Add(std::string_view(buf, static_cast<size_t>(n)));
  ::close(fd);
  return h;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Hex(uint64_t value) {
  // 16 hex digits plus the terminating NUL fit in 20 bytes.
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, value);
  return buf;
}

std::string AddressList(const std::vector<EmailAddress>& list) {
  std::string out;
  bool first = true;
  for (const EmailAddress& item : list) {
    // Group-only entries are left out, and the rest are joined with ", ".
    if (item.IsGroupOnly()) continue;
    if (!first) out += ", ";
    first = false;
    out += item.Text();
  }
  return out;
}

const char* KindName(PartKind kind) {
  switch (kind) {
    case PartKind::Text: return "text";
    case PartKind::Data: return "data";
    case PartKind::Multipart: return "multipart";
  }
  return "?";
}

// A part's place: "2.1.3". Deep down a hostile message, only the first and
// the last numbers, so that each line stays short whatever the depth.
std::string PartPath(const std::vector<size_t>& numbers) {
  constexpr size_t kHead = 16, kTail = 8;
  std::string path;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // With 30 numbers, the first 16 are written, then ".(6 more)", then i jumps to 22 and the last
    // 8 are written, so 24 numbers show in all.
    if (numbers.size() > kHead + kTail && i == kHead) {
      path += ".(" + std::to_string(numbers.size() - kHead - kTail) + " more)";
      i = numbers.size() - kTail;
    }
    path += (path.empty() ? "" : ".") + std::to_string(numbers[i]);
  }
  return path;
}

void DumpParts(const MessageParts& parts, std::string& out) {
  constexpr size_t kMaxIndent = 32;
  std::vector<size_t> numbers;  // the path of the part being written
  ForEachPart(parts, [&](const MessagePart& part, size_t, size_t depth) {
    // Resizing to depth+1 drops the counters of deeper levels and starts a new level at 0, so its
    // first part becomes 1; visited in tree order, a part at depth 0 after 2.1.3 turns {2,1,3}
    // into {3}.
    numbers.resize(depth + 1);
    ++numbers[depth];
    const Fnv1a data = part.Kind == PartKind::Data ? HashFile(part.Data.Path()) : HashLines(part.Text);
    // Indentation stops growing after 32 levels (64 spaces), while the path still shows the real
    // depth.
    out += std::string(std::min(depth, kMaxIndent) * 2, ' ') + PartPath(numbers) + " " +
           KindName(part.Kind) + " type=" + Quoted(part.Mime.Type.MediaType()) +
           " charset=" + Quoted(part.Mime.Charset) + " transfer=" + Quoted(part.TransferEncoding) +
           " file=" + Quoted(part.FileName) + " " + std::to_string(data.Size()) + " bytes " +
           Hex(data.Hash()) + "\n";
  });
}

}  // namespace

std::string DumpMessageStructure(const Message& message) {
  std::string out;
  auto field = [&out](std::string_view name, std::string_view value) {
    out += name;
    out += ": ";
    out += Quoted(value);
    out += '\n';
  };
  field("subject", message.Subject);
  field("from", AddressList(message.From));
  field("to", AddressList(message.To));
  field("cc", AddressList(message.Cc));
  // A message without a date gets an empty quoted value.
  field("date", message.Date ? IsoDateText(*message.Date) : "");
  field("content-type", message.Mime.Type.MediaType());
  field("charset", message.Mime.Charset);
  field("transfer", message.Mime.TransferEncoding);
  out += "encoding: ";
  out += message.IsMime ? "mime" : "plain";
  out += message.SinglePartBody ? ", single part\n" : "\n";
  // A data body is hashed from its file; otherwise the line count comes from Text and the size
  // from its joined CR LF form.
  if (message.Kind == PartKind::Data) {
    const Fnv1a data = HashFile(message.Data.Path());
    out += "body: data transfer=" + Quoted(message.TransferEncoding) + " file=" +
           Quoted(message.FileName) + " " + std::to_string(data.Size()) + " bytes " +
           Hex(data.Hash()) + "\n";
  } else {
    const Fnv1a body = HashLines(message.Text);
    out += "body: " + std::to_string(message.Text.size()) + " lines, " +
           std::to_string(body.Size()) + " bytes, " + Hex(body.Hash()) + "\n";
  }
  DumpParts(message.Children, out);
  for (const Defect& defect : message.Defects)
    out += "defect " + std::string(DefectKindName(defect.Kind)) + " part=" + Quoted(defect.Part) +
           " " + Quoted(defect.Text) + "\n";
  return out;
}

}  // namespace vellox
