/*
 * Implements the part model in which setters move the charset, name and filename parameters out of
 * a stored header value into fields. DefaultContentType supplies the MIME default from the owning
 * message and the parent part. AttachmentPart keeps its bytes in a temporary data file: BeginData
 * opens it, EndData closes it and checks that it still exists, and SaveToFile or MoveDataToNew
 * hand it on. The destructor unlinks the file whenever the part still owns it.
 */
#include "mail/message_part.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // rename, renameat2

#include "mail/encoded_words.h"
#include "mail/mail_error.h"
#include "mail/header_params.h"
#include "mail/message.h"
#include "mail/temp_file.h"
#include "shared/file_copy.h"
#include "shared/unique_fd.h"

namespace vellox {

void MessagePart::SetContentType(std::string_view value) {
  // The charset comes off first, then the name from what remains; a parameter absent from the
  // value leaves its field as it was.
  RebuiltHeader charset = RemoveHeaderParam(value, "charset", HeaderQuoting::Mime);
  RebuiltHeader name = RemoveHeaderParam(charset.value, "name", HeaderQuoting::Mime);
  Headers.SetHeader("Content-Type", name.value);
  if (!charset.oldValue.empty()) CharSet = std::move(charset.oldValue);
  if (!name.oldValue.empty()) Name = std::move(name.oldValue);
}

void MessagePart::SetContentDisposition(std::string_view value) {
  RebuiltHeader r = RemoveHeaderParam(value, "filename", HeaderQuoting::Mime);
  Headers.SetHeader("Content-Disposition", r.value);
  if (!r.oldValue.empty()) {
    std::string decoded = DecodeHeaderText(r.oldValue);
    if (!decoded.empty()) FileName = std::move(decoded);
  }
}

std::string MessagePart::DefaultContentType(std::string_view value) const {
  if (!HeaderMainValue(value).empty()) return std::string(value);
  // Without an owner, or in a message not encoded as MIME, no type is assumed.
  if (owner_ == nullptr || owner_->Encoding != MessageEncoding::Mime) return {};
  // ParentPart -1 marks a top-level part, which defaults to text/plain. Inside a multipart/digest
  // the default is message/rfc822, and an index out of range falls back to text/plain.
  if (ParentPart == -1) return "text/plain";
  if (ParentPart >= 0 && static_cast<size_t>(ParentPart) < owner_->Parts.size() &&
      HeaderMediaTypeIs(owner_->Parts[static_cast<size_t>(ParentPart)]->ContentType(),
                        "multipart/digest"))
    return "message/rfc822";
  return "text/plain";
}

AttachmentPart::AttachmentPart(Message* owner) : MessagePart(owner) {}

AttachmentPart::~AttachmentPart() {
  sink_.reset();
  if (ownsDataFile_ && !dataPath_.empty()) ::unlink(dataPath_.c_str());
}

ByteSink& AttachmentPart::BeginData() {
  sink_.reset();
  // A second BeginData first deletes the earlier data file, if owned, before making a new one.
  if (ownsDataFile_ && !dataPath_.empty()) ::unlink(dataPath_.c_str());
  int fd = -1;
  dataPath_ = NewTempFileName(Owner() ? Owner()->AttachmentTempDirectory : std::string(), fd);
  ownsDataFile_ = true;
  dataSize_ = 0;
  sink_ = std::make_unique<TempFileSink>(fd);
  return *sink_;
}

void AttachmentPart::EndData() {
  if (sink_) {
    dataSize_ = sink_->Written();
    // The sink is moved out before Close, so sink_ is already null even if Close throws.
    std::unique_ptr<TempFileSink> sink = std::move(sink_);
    sink->Close();
  }
  struct stat st {};
  // A data file that stat cannot find afterwards counts as blocked, which throws unless an owner
  // exists that does not ask for an exception.
  blocked_ = ::stat(dataPath_.c_str(), &st) != 0;
  if (blocked_ && (Owner() == nullptr || Owner()->ExceptionOnBlockedAttachments)) {
    throw MessageLoadError("Attachment " + dataPath_ + " is blocked.");
  }
}

void AttachmentPart::SaveToFile(const std::string& path) const {
  if (dataPath_.empty() || !CopyFileBytes(dataPath_, path))
    throw MailError("Error saving attachment.");
}

bool AttachmentPart::MoveDataToNew(const std::string& path) {
  if (ownsDataFile_) {
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting whatever is at
    // path.
    if (::renameat2(AT_FDCWD, dataPath_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      ownsDataFile_ = false;
      dataPath_ = path;
      return true;
    }
    if (errno == EEXIST) return false;
    // Another file system, or one that cannot rename without replacing:
    // copy, and keep deleting ours.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      throw MailError("Error saving attachment.");
  }
  // O_EXCL refuses anything already at path, a symbolic link included, and that is reported as
  // false with errno EEXIST.
  UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out.Valid()) {
    if (errno == EEXIST) return false;
    throw MailError("Error saving attachment.");
  }
  UniqueFd in(::open(dataPath_.c_str(), O_RDONLY | O_CLOEXEC));
  if (dataPath_.empty() || !in.Valid() || !CopyFileContents(in.Get(), out.Get()) ||
      ::close(out.Release()) != 0) {
    ::unlink(path.c_str());
    throw MailError("Error saving attachment.");
  }
  // After a copy the part still owns its temporary file and unlinks it when destroyed.
  return true;
}

}  // namespace vellox
