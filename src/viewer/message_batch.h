#pragma once
// The messages a batch run over many exports: those of the message stores
// below a folder (message files, Maildirs, mbox files), or of one mbox file.

#include <functional>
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

  // The stores ListMessageStores finds, in its order, each mbox file's
  // messages in file order. A folder, file or mbox file that cannot be read
  // is one entry of the batch whose Open throws with the reason, so that it
  // is told and counted in its place. `seen` is told the number of files
  // met while the folder is being listed.
  static MessageBatch FromFolder(const std::string& folder,
                                 const std::function<void(size_t seen)>& seen = {});
  // The messages of the mbox file, in file order. Throws MailError when the
  // file cannot be read.
  static MessageBatch FromMbox(const std::string& path);

  size_t Count() const;
  MessageOrigin Origin(size_t index) const;
  // Regular files below the folder that hold no message, left out.
  size_t LeftOut() const { return leftOut_; }

  // The bytes of message `index`. Throws MailError when they cannot be read,
  // or when a message file holds no message (binary content, nothing
  // readable). Messages may be opened and read from several threads at once.
  // Virtual so that a test can hand a run a message that is slow to read.
  virtual std::unique_ptr<ByteSource> Open(size_t index) const;

 private:
  // One entry of the batch: a message file, a message of an mbox file, or
  // something that could not be read.
  struct Item {
    size_t Source = 0;  // index into sources_
    size_t Number = 0;  // in its mbox file, from 0
  };
  struct Source {
    std::string Path;
    std::shared_ptr<const MboxFile> Mbox;  // null for a message file
    std::string Error;                     // why it cannot be read; "" when it can
  };

  std::vector<Source> sources_;
  std::vector<Item> items_;
  size_t leftOut_ = 0;
};

}  // namespace vellox
