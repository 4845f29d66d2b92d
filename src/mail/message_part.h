#pragma once
// The parts of a message: text parts hold their lines, attachment parts keep
// their bytes in a temporary data file that they delete when destroyed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mail/byte_sink.h"
#include "mail/header_list.h"

namespace vellox {

class TIdMessage;

enum class TIdMessagePartKind { Text, Attachment };

// Abstract: only TIdText and TIdAttachmentFile are ever made.
class TIdMessagePart {
 public:
  virtual ~TIdMessagePart() = default;
  TIdMessagePart(const TIdMessagePart&) = delete;
  TIdMessagePart& operator=(const TIdMessagePart&) = delete;

  virtual TIdMessagePartKind Kind() const = 0;

  TIdHeaderList Headers;       // the MIME headers the properties below write
  TIdHeaderList ExtraHeaders;  // every other header line of the part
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

  TIdMessage* Owner() const { return owner_; }

 protected:
  explicit TIdMessagePart(TIdMessage* owner) : owner_(owner) {}

 private:
  TIdMessage* owner_;
};

class TIdText final : public TIdMessagePart {
 public:
  explicit TIdText(TIdMessage* owner) : TIdMessagePart(owner) {}
  TIdMessagePartKind Kind() const override { return TIdMessagePartKind::Text; }
  std::vector<std::string> Body;  // UTF-8 lines
};

class TIdAttachment : public TIdMessagePart {
 public:
  // A sink for the part's bytes, valid until EndData.
  virtual ByteSink& BeginData() = 0;
  virtual void EndData() = 0;
  // Copies the data to `path`, replacing a file there.
  virtual void SaveToFile(const std::string& path) const = 0;

 protected:
  using TIdMessagePart::TIdMessagePart;
};

class TempFileSink;

class TIdAttachmentFile final : public TIdAttachment {
 public:
  explicit TIdAttachmentFile(TIdMessage* owner);
  ~TIdAttachmentFile() override;
  TIdMessagePartKind Kind() const override { return TIdMessagePartKind::Attachment; }

  ByteSink& BeginData() override;
  void EndData() override;
  void SaveToFile(const std::string& path) const override;
  // Moves the data file to `path` (a rename when possible, else a copy);
  // the part no longer owns a file afterwards.
  void MoveDataTo(const std::string& path);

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

using TIdMessageParts = std::vector<std::unique_ptr<TIdMessagePart>>;

}  // namespace vellox
