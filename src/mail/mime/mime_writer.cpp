#include "mail/mime/mime_writer.h"

#include <cstdint>
#include <unordered_set>

#include "mail/byte_source.h"
#include "mail/mime/header_writer.h"
#include "mail/mime/transfer_encoders.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// Boundaries are "=_Vx" and 16 hex digits: "=_" never occurs in base64 or
// quoted-printable lines, and one length for all keeps one from being the
// start of another. Only content written as it stands (short ASCII texts,
// attached messages kept as bytes) can hold a delimiter line: such lines
// are gathered first and no boundary is chosen that they start with.
constexpr std::string_view kBoundaryStart = "=_Vx";
constexpr std::string_view kDelimiterStart = "--=_vx";  // lower case: readers ignore case
constexpr size_t kDelimiterLength = 2 + 4 + 16;
// Multiparts nested deeper than this are written without their parts, so
// that a tree of any depth cannot exhaust the stack.
constexpr size_t kMaxWrittenPartDepth = 200;
constexpr size_t kChunk = 57 * 1024;  // whole base64 lines

uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ULL) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The start of each line of streamed bytes that looks like one of our
// delimiters, lower-cased.
class DelimiterLineScan {
 public:
  explicit DelimiterLineScan(std::unordered_set<std::string>& found) : found_(found) {}
  ~DelimiterLineScan() { EndLine(); }
  DelimiterLineScan(const DelimiterLineScan&) = delete;
  DelimiterLineScan& operator=(const DelimiterLineScan&) = delete;

  void Add(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\n') {
        EndLine();
        continue;
      }
      if (head_.size() < kDelimiterLength) head_ += AsciiLower(c);
    }
  }

 private:
  void EndLine() {
    if (head_.size() == kDelimiterLength && head_.starts_with(kDelimiterStart)) found_.insert(head_);
    head_.clear();
  }
  std::unordered_set<std::string>& found_;
  std::string head_;
};

template <typename Bytes>
void ForEachChunk(const DataFile& data, Bytes&& bytes) {
  if (!data.HasData()) return;
  const std::unique_ptr<ByteSource> source = data.OpenSource();
  std::string buffer(kChunk, '\0');
  while (const size_t n = source->Read(buffer.data(), buffer.size())) bytes(std::string_view(buffer.data(), n));
}

bool HasOwnBytes(const MessagePart& part) { return part.Data.HasData(); }

// A text written as it stands: its lines without the last line end, which
// belongs to the delimiter after it.
std::string_view SevenBitBody(const TextLines& text) {
  std::string_view joined = text.Joined();
  if (joined.ends_with("\r\n")) joined.remove_suffix(2);
  return joined;
}

bool IsMediaType(std::string_view type) {
  const size_t slash = type.find('/');
  if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size()) return false;
  for (char c : type)
    if (c <= ' ' || c >= 0x7F || std::string_view("()<>@,;:\\\"[]?=").find(c) != std::string_view::npos)
      return false;
  return true;
}

class MimeWriter {
 public:
  MimeWriter(const Message& message, ByteSink& out)
      : out_(out), seed_(Fnv1a(message.MessageId, Fnv1a(message.Subject))) {
    GatherDelimiterLines(message, 0);
  }

  void WriteMessage(const Message& message, size_t nesting) {
    WriteHeaderFields(message);
    Write("MIME-Version: 1.0\r\n");
    WriteEntity(message, nesting, 0, true);
  }

 private:
  void Write(std::string_view bytes) { out_.Write(bytes); }

  void GatherDelimiterLines(const Message& message, size_t nesting) {
    auto visit = [&](const MessagePart& part, size_t, size_t) {
      if (part.Kind == PartKind::Text && FitsSevenBit(part.Text.Joined())) {
        DelimiterLineScan scan(delimiterLines_);
        scan.Add(part.Text.Joined());
      } else if (part.IsAttachedMessage() && HasOwnBytes(part)) {
        DelimiterLineScan scan(delimiterLines_);
        ForEachChunk(part.Data, [&scan](std::string_view bytes) { scan.Add(bytes); });
      } else if (part.IsAttachedMessage() && part.Attached && nesting < kMaxWrittenMessageNesting) {
        GatherDelimiterLines(*part.Attached, nesting + 1);
      }
    };
    visit(message, 0, 0);
    ForEachPart(message.Children, visit);
  }

  std::string NewBoundary() {
    for (;;) {
      const uint64_t hash = Fnv1a(std::to_string(boundaries_++), seed_);
      std::string boundary(kBoundaryStart);
      for (int shift = 60; shift >= 0; shift -= 4) boundary += "0123456789ABCDEF"[(hash >> shift) & 15];
      // Kept among the lines so that no later boundary repeats it.
      if (delimiterLines_.insert(LowerCase("--" + boundary)).second) return boundary;
    }
  }

  void WriteHeaderFields(const Message& message) {
    auto addresses = [this](std::string_view name, const std::vector<EmailAddress>& list) {
      const std::string text = AddressListField(list);
      if (!text.empty()) Write(FoldedField(name, text));
    };
    auto field = [this](std::string_view name, std::string_view value) {
      if (!Trim(value).empty()) Write(FoldedField(name, Trim(value)));
    };
    addresses("From", message.From);
    if (!message.Sender.Address().empty()) addresses("Sender", {message.Sender});
    addresses("To", message.To);
    addresses("Cc", message.Cc);
    addresses("Bcc", message.Bcc);
    addresses("Reply-To", message.ReplyTo);
    if (!message.Subject.empty()) field("Subject", UnstructuredText(message.Subject));
    if (message.Date) field("Date", RfcDateText(*message.Date));
    field("Message-ID", message.MessageId);
    field("In-Reply-To", message.InReplyTo);
    field("References", message.References);
  }

  // The content fields of `part`, an empty line and its body, which ends
  // without a line end (the delimiter after it brings one). A text with files found inside it
  // becomes a multipart of the text and those files; `withChildren` is false
  // for the text as that multipart's first part.
  void WriteEntity(const MessagePart& part, size_t nesting, size_t depth, bool withChildren) {
    if (part.Kind == PartKind::Multipart)
      WriteMultipart(part.Mime.Type.Is("multipart") ? part.Mime.Type.MediaType() : "multipart/mixed",
                     part.Children, nesting, depth, nullptr);
    else if (part.Kind == PartKind::Text && withChildren && !part.Children.empty())
      WriteMultipart("multipart/mixed", part.Children, nesting, depth, &part);
    else if (part.Kind == PartKind::Text)
      WriteText(part);
    else if (part.IsAttachedMessage() && !HasOwnBytes(part))
      WriteAttachedModel(part, nesting);
    else if (part.IsAttachedMessage())
      WriteAttachedBytes(part);
    else
      WriteFile(part);
  }

  void WriteMultipart(std::string_view type, const MessageParts& children, size_t nesting, size_t depth,
                      const MessagePart* leadingText) {
    const std::string boundary = NewBoundary();
    Write("Content-Type: " + std::string(type) + ParameterText("boundary", boundary) + "\r\n\r\n");
    if (depth < kMaxWrittenPartDepth) {
      if (leadingText != nullptr) {
        Write("--" + boundary + "\r\n");
        WriteEntity(*leadingText, nesting, depth + 1, false);
        Write("\r\n");
      }
      for (const auto& child : children) {
        Write("--" + boundary + "\r\n");
        WriteEntity(*child, nesting, depth + 1, true);
        Write("\r\n");
      }
    }
    Write("--" + boundary + "--");
  }

  void WriteText(const MessagePart& part) {
    const std::string& type = part.Mime.Type.Is("text") && IsMediaType(part.Mime.Type.MediaType())
                                  ? part.Mime.Type.MediaType()
                                  : "text/plain";
    std::string fields = "Content-Type: " + type + ParameterText("charset", "utf-8");
    if (!part.FileName.empty()) fields += ParameterText("name", part.FileName);
    const bool sevenBit = FitsSevenBit(part.Text.Joined());
    fields += std::string("\r\nContent-Transfer-Encoding: ") + (sevenBit ? "7bit" : "quoted-printable") + "\r\n";
    Write(fields + NamingFields(part, part.FileName.empty() && part.Mime.ContentId.empty()) + "\r\n");
    if (sevenBit)
      Write(SevenBitBody(part.Text));
    else
      Write(QuotedPrintable(part.Text.Joined()));
  }

  void WriteFile(const MessagePart& part) {
    const std::string type =
        IsMediaType(part.Mime.Type.MediaType()) ? part.Mime.Type.MediaType() : "application/octet-stream";
    std::string fields = "Content-Type: " + type;
    if (!part.FileName.empty()) fields += ParameterText("name", part.FileName);
    fields += "\r\nContent-Transfer-Encoding: base64\r\n";
    Write(fields + NamingFields(part, false) + "\r\n");
    Base64LineSink base64(out_);
    ForEachChunk(part.Data, [&base64](std::string_view bytes) { base64.Write(bytes); });
    base64.Finish();
  }

  // A message read from bytes keeps them: they go as they stand (a message
  // part takes no other encoding).
  void WriteAttachedBytes(const MessagePart& part) {
    Write("Content-Type: message/rfc822\r\nContent-Transfer-Encoding: 8bit\r\n" + NamingFields(part, false) +
          "\r\n");
    ForEachChunk(part.Data, [this](std::string_view bytes) { Write(bytes); });
  }

  void WriteAttachedModel(const MessagePart& part, size_t nesting) {
    Write("Content-Type: message/rfc822\r\n" + NamingFields(part, false) + "\r\n");
    if (part.Attached && nesting < kMaxWrittenMessageNesting) WriteMessage(*part.Attached, nesting + 1);
  }

  // Content-Disposition (inline for a part with a Content-ID, else
  // attachment) with the file name, and the Content-ID; none of them for a
  // body text (`bodyText`).
  static std::string NamingFields(const MessagePart& part, bool bodyText) {
    if (bodyText) return {};
    std::string fields = part.Mime.ContentId.empty() ? "Content-Disposition: attachment"
                                                     : "Content-Disposition: inline";
    if (!part.FileName.empty()) fields += ParameterText("filename", part.FileName);
    fields += "\r\n";
    if (!part.Mime.ContentId.empty()) fields += FoldedField("Content-ID", EnsureAngleBrackets(part.Mime.ContentId));
    return fields;
  }

  ByteSink& out_;
  const uint64_t seed_;
  std::unordered_set<std::string> delimiterLines_;
  uint64_t boundaries_ = 0;
};

}  // namespace

void WriteMimeMessage(const Message& message, ByteSink& out) {
  MimeWriter writer(message, out);
  writer.WriteMessage(message, 0);
  out.Write("\r\n");
}

DataFile WriteMimeFile(const Message& message, const std::string& folder) {
  DataFile file;
  WriteMimeMessage(message, file.BeginWrite(folder));
  file.EndWrite();
  return file;
}

}  // namespace vellox
