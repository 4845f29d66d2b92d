#include "viewer/message_batch.h"

#include "mail/stores/message_files.h"
#include "shared/text_util.h"

namespace vellox {

bool IsMboxName(const std::string& path) {
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  return EndsText(name, ".mbox") || EndsText(name, ".mbx");
}

MessageBatch MessageBatch::FromFolder(const std::string& folder) {
  MessageBatch batch;
  batch.files_ = ListMessageFiles(folder);
  return batch;
}

MessageBatch MessageBatch::FromMbox(const std::string& path) {
  MessageBatch batch;
  batch.mbox_ = std::make_shared<const MboxFile>(path);
  batch.mboxPath_ = path;
  return batch;
}

size_t MessageBatch::Count() const { return mbox_ ? mbox_->Messages().size() : files_.size(); }

MessageOrigin MessageBatch::Origin(size_t index) const {
  if (mbox_) return {mboxPath_, index + 1};
  return {files_.at(index)};
}

std::unique_ptr<ByteSource> MessageBatch::Open(size_t index) const {
  if (mbox_) return mbox_->Open(index);
  return std::make_unique<FileSource>(files_.at(index));
}

}  // namespace vellox
