#pragma once
// The messages a batch run over many exports: the message files below a
// folder, or the messages of an mbox file.

#include <memory>
#include <string>
#include <vector>

#include "mail/byte_source.h"
#include "mail/stores/mbox_file.h"
#include "viewer/csv_export.h"

namespace vellox {

// True for the names mbox files go by: ".mbox" and ".mbx", in any case.
bool IsMboxName(const std::string& path);

class MessageBatch {
 public:
  MessageBatch() = default;
  virtual ~MessageBatch() = default;
  MessageBatch(MessageBatch&&) = default;
  MessageBatch& operator=(MessageBatch&&) = default;

  // The files ListMessageFiles finds, in its order.
  static MessageBatch FromFolder(const std::string& folder);
  // The messages of the mbox file, in file order. Throws MailError when the
  // file cannot be read.
  static MessageBatch FromMbox(const std::string& path);

  size_t Count() const;
  MessageOrigin Origin(size_t index) const;

  // The bytes of message `index`. Throws MailError when they cannot be read.
  // Messages may be opened and read from several threads at once. Virtual
  // so that a test can hand a run a message that is slow to read.
  virtual std::unique_ptr<ByteSource> Open(size_t index) const;

 private:
  std::vector<std::string> files_;
  std::string mboxPath_;
  std::shared_ptr<const MboxFile> mbox_;
};

}  // namespace vellox
