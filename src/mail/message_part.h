#pragma once
// The parts of a message: text parts hold their lines, attachment parts keep
// their bytes in a temporary data file that they delete when destroyed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mail/byte_sink.h"
#include "mail/header_list.h"
#include "mail/text_lines.h"

namespace vellox {

class Message;

enum class PartKind { Text, Attachment };

// Abstract: a part is a TextPart or an AttachmentPart.
class MessagePart {
 public:
  virtual ~MessagePart() = default;
  MessagePart(const MessagePart&) = delete;
  MessagePart& operator=(const MessagePart&) = delete;

  virtual PartKind Kind() const = 0;

  HeaderList Headers;       // the MIME headers the properties below write
  HeaderList ExtraHeaders;  // every other header line of the part
  std::string CharSet;
  std::string FileName;
  std::string Name;
  int ParentPart = -1;

  std::string ContentType() const { return Headers.ValueOf("Content-Type"); }
  std::string ContentTransfer() const { return Headers.ValueOf("Content-Transfer-Encoding"); }
  std::string ContentDisposition() const { return Headers.ValueOf("Content-Disposition"); }
  std::string ContentID() const { return Headers.ValueOf("Content-ID"); }
  std::string ContentLocation() const { return Headers.ValueOf("Content-Location"); }
  std::string ContentDescription() const { return Headers.ValueOf("Content-Description"); }

  // "charset" and "name" move to CharSet and Name.
  void SetContentType(std::string_view value);
  void SetContentTransfer(std::string_view value) { Headers.SetHeader("Content-Transfer-Encoding", value); }
  // "filename" moves to FileName, decoded.
  void SetContentDisposition(std::string_view value);
  void SetContentID(std::string_view value) { Headers.SetHeader("Content-ID", value); }
  void SetContentLocation(std::string_view value) { Headers.SetHeader("Content-Location", value); }
  void SetContentDescription(std::string_view value) { Headers.SetHeader("Content-Description", value); }

  // `value`, or when empty the type a MIME reader assumes for this part.
  std::string DefaultContentType(std::string_view value) const;

  Message* Owner() const { return owner_; }

 protected:
  explicit MessagePart(Message* owner) : owner_(owner) {}

 private:
  Message* owner_;
};

class TextPart final : public MessagePart {
 public:
  explicit TextPart(Message* owner) : MessagePart(owner) {}
  PartKind Kind() const override { return PartKind::Text; }
  TextLines Body;  // UTF-8 lines
};

class TempFileSink;

class AttachmentPart final : public MessagePart {
 public:
  explicit AttachmentPart(Message* owner);
  ~AttachmentPart() override;
  PartKind Kind() const override { return PartKind::Attachment; }

  // A sink for the part's bytes, valid until EndData.
  ByteSink& BeginData();
  void EndData();
  // Copies the data to `path`, replacing a file there.
  void SaveToFile(const std::string& path) const;
  // Moves the data file to `path` unless something (a file, a link) is
  // there already: then false, with errno EEXIST. A rename within one file
  // system, else a copy; the part no longer owns a file after a rename.
  // Throws MailError when the data cannot be saved there.
  bool MoveDataToNew(const std::string& path);

  const std::string& DataPath() const { return dataPath_; }
  bool OwnsDataFile() const { return ownsDataFile_; }
  bool Blocked() const { return blocked_; }
  // Bytes written by the last BeginData/EndData.
  unsigned long long DataSize() const { return dataSize_; }

 private:
  std::string dataPath_;
  bool ownsDataFile_ = false;
  bool blocked_ = false;
  unsigned long long dataSize_ = 0;
  std::unique_ptr<TempFileSink> sink_;
};

using MessageParts = std::vector<std::unique_ptr<MessagePart>>;

}  // namespace vellox
