/*
 * Builds the flat list of messages a batch run exports. Each Source is a path, with its parsed
 * mbox file when it is one and an error text when it cannot be read; each Item points to a Source
 * and a message number in it. FromFolder and FromMbox fill both vectors. Origin and Open map an
 * index through its Item back to its Source. Errors found while listing are stored rather than
 * thrown, so Open raises them as MailError when that entry's turn comes.
 */
#include "viewer/message_batch.h"

#include <exception>

#include "mail/mail_error.h"
#include "mail/stores/message_files.h"
#include "shared/text_util.h"

namespace vellox {

bool IsMboxName(const std::string& path) {
  // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name;
  // "a/b/Inbox.mbx" gives "Inbox.mbx".
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  return EndsText(name, ".mbox") || EndsText(name, ".mbx");
}

MessageBatch MessageBatch::FromFolder(const std::string& folder,
                                      const std::function<void(size_t seen)>& seen) {
  MessageBatch batch;
  StoreListing listing = ListMessageStores(folder, seen);
  batch.leftOut_ = listing.LeftOut;
  for (StoreEntry& entry : listing.Entries) {
    // Taken before emplace_back, so it is the index of the entry being added.
    const size_t source = batch.sources_.size();
    Source& added = batch.sources_.emplace_back();
    added.Path = std::move(entry.Path);
    added.Error = std::move(entry.Error);
    if (entry.Type == StoreEntry::Kind::Mbox) {
      // An mbox file that fails to parse keeps a null Mbox and becomes a single item carrying the
      // error.
      try {
        added.Mbox = std::make_shared<const MboxFile>(added.Path);
      } catch (const std::exception& e) {
        added.Error = e.what();
      }
    }
    // A message file or an unreadable mbox counts as one item; an mbox with no messages adds none,
    // though its Source stays.
    const size_t count = added.Mbox ? added.Mbox->Messages().size() : 1;
    for (size_t number = 0; number < count; ++number) batch.items_.push_back({source, number});
  }
  return batch;
}

MessageBatch MessageBatch::FromMbox(const std::string& path) {
  MessageBatch batch;
  // Unlike FromFolder, an MboxFile that cannot be read throws out of here.
  batch.sources_.push_back({path, std::make_shared<const MboxFile>(path), {}});
  for (size_t number = 0; number < batch.sources_[0].Mbox->Messages().size(); ++number)
    batch.items_.push_back({0, number});
  return batch;
}

size_t MessageBatch::Count() const { return items_.size(); }

MessageOrigin MessageBatch::Origin(size_t index) const {
  const Item& item = items_.at(index);
  const Source& source = sources_[item.Source];
  // Mbox messages are numbered from 1 for the origin: Number 0 becomes 1.
  if (source.Mbox) return {source.Path, item.Number + 1};
  return {source.Path};
}

std::unique_ptr<ByteSource> MessageBatch::Open(size_t index) const {
  const Item& item = items_.at(index);
  const Source& source = sources_[item.Source];
  if (!source.Error.empty()) throw MailError(source.Error);
  if (source.Mbox) return source.Mbox->Open(item.Number);
  // A plain file's content is judged only when it is opened, not while listing.
  if (const std::string_view reason = NotMessageReason(FileContentOf(source.Path)); !reason.empty())
    throw MailError(std::string(reason));
  return std::make_unique<FileSource>(source.Path);
}

}  // namespace vellox
