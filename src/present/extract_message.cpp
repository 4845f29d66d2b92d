#include "present/extract_message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "mail/encoded_words.h"
#include "mail/header_params.h"
#include "mail/mail_error.h"
#include "mail/message.h"
#include "mail/message_file_source.h"
#include "mail/utf8_text.h"
#include "present/attachment_file_name.h"
#include "present/cid_references.h"
#include "present/date_text.h"
#include "present/free_file.h"
#include "present/header_texts.h"
#include "shared/file_copy.h"
#include "shared/text_util.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

constexpr const char* kImageFolder = "img/";

// A Content-Type value up to its first ";" (the whole value when it starts
// with one).
std::string_view MediaTypeOf(std::string_view contentType) {
  const size_t semicolon = contentType.find(';');
  return semicolon == std::string_view::npos || semicolon == 0 ? contentType
                                                               : contentType.substr(0, semicolon);
}

// The reader stores text as valid UTF-8 (it decodes every charset, repairing
// bad bytes), each line followed by CR LF: a text body needs no further
// conversion, and the lines are given away joined. Only a leading
// byte-order mark is dropped where the text is used.
std::string BodyText(TextLines& lines) { return lines.TakeJoined(); }

// A picture the HTML may show by its Content-ID. Any other part with an id
// (a text, a script, a document) is an attachment like the rest.
bool IsInlineImageCandidate(const AttachmentPart& part) {
  if (part.ContentID().empty()) return false;
  const std::string type = part.ContentType();
  return HeaderMediaTypeIs(type, "image") || HeaderValueIs(type, "application/octet-stream");
}

// The text without a leading UTF-8 byte-order mark, reusing its buffer.
std::string WithoutByteOrderMark(std::string text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
  return text;
}

void MakeImageFolder(const std::string& workFolder) {
  std::error_code ignored;
  std::filesystem::create_directories(workFolder, ignored);
  const std::string path = workFolder + kImageFolder;
  if (::mkdir(path.c_str(), 0755) == 0) return;
  struct stat st {};
  // A link planted in place of the folder would send the images elsewhere.
  if (errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  throw MailError("Cannot create folder " + path + ".");
}

// Moves the reader's data file to a free name in `folder`.
std::string SaveAttachment(AttachmentPart& part, FreeFiles& freeFiles, const std::string& folder,
                           const std::string& name) {
  return freeFiles.Place(folder, name,
                         [&part](const std::string& path) { return part.MoveDataToNew(path); });
}

std::string SaveBytes(std::string_view bytes, FreeFiles& freeFiles, const std::string& folder,
                      const std::string& name) {
  const std::string path = freeFiles.Create(folder, name);
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid() || !WriteAll(fd.Get(), bytes) || ::close(fd.Release()) != 0) {
    ::unlink(path.c_str());
    throw MailError("Error saving attachment.");
  }
  return path;
}

class Extraction {
 public:
  Extraction(const std::string& workFolder, ExtractedMessage& out)
      : workFolder_(workFolder), out_(out) {}

  void Run(Message& message) {
    const std::string_view mediaType = MediaTypeOf(message.ContentType);
    // Any multipart type is walked like multipart/mixed; a single part is
    // the message's own body, beside whatever parts the reader made of it
    // (the decoded body of a non-text message, uuencoded blocks).
    if (!StartsText(mediaType, "multipart/")) AddSingleBody(message, mediaType);
    for (size_t i = 0; i < message.Parts.size(); ++i) AddPart(*message.Parts[i], i);

    out_.Plain = plain_;
    if (html_.empty()) {
      out_.Html = plain_;
    } else {
      out_.Html = std::move(html_);
      referenced_ = PointCidReferences(out_.Html, images_);
    }
    // A picture no reference shows would be lost from view: it is listed.
    // One the sender marked as an attachment is listed even when shown.
    for (size_t i = 0; i < images_.size(); ++i) {
      const bool shown = i < referenced_.size() && referenced_[i];
      if (shown) out_.InlineImages.push_back(images_[i].Path);
      if (!shown || imageInfo_[i].isAttachment) listed_.push_back({imageInfo_[i].order, images_[i].Path});
    }
    // The list follows the message's order.
    std::stable_sort(listed_.begin(), listed_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, path] : listed_) out_.Attachments.push_back(std::move(path));
  }

 private:
  void AddSingleBody(Message& message, std::string_view mediaType) {
    std::string body = BodyText(message.Body);
    if (SameText(mediaType, "text/html")) {
      html_ = WithoutByteOrderMark(std::move(body));
    } else if (StartsText(mediaType, "text/")) {
      plain_ = WithoutByteOrderMark(std::move(body));
    } else if (!body.empty()) {
      const std::string name = AttachmentFileName("", 0, message.ContentType);
      listed_.push_back({0, SaveBytes(body, freeFiles_, workFolder_, name)});
    }
  }

  void AddPart(MessagePart& part, size_t index) {
    if (part.Kind() == PartKind::Text) {
      auto& lines = static_cast<TextPart&>(part).Body;
      std::string body = BodyText(lines);
      if (body.empty()) return;
      std::string& into = SameText(MediaTypeOf(part.ContentType()), "text/html") ? html_ : plain_;
      if (into.empty())
        into = WithoutByteOrderMark(std::move(body));
      else
        into += WithoutUtf8ByteOrderMark(body);
      return;
    }
    auto& attachment = static_cast<AttachmentPart&>(part);
    const std::string name = AttachmentFileName(part.FileName, index, part.ContentType());
    if (IsInlineImageCandidate(attachment)) {
      std::string path = SaveAttachment(attachment, freeFiles_, workFolder_ + kImageFolder, name);
      images_.push_back({part.ContentID(), std::move(path)});
      imageInfo_.push_back({index + 1, HeaderValueIs(part.ContentDisposition(), "attachment")});
    } else {
      listed_.push_back({index + 1, SaveAttachment(attachment, freeFiles_, workFolder_, name)});
    }
  }

  const std::string& workFolder_;
  ExtractedMessage& out_;
  FreeFiles freeFiles_;
  std::string html_;
  std::string plain_;
  std::vector<InlineImage> images_;
  struct ImageInfo {
    size_t order;       // as in listed_
    bool isAttachment;  // disposition "attachment"
  };
  std::vector<ImageInfo> imageInfo_;  // one per image
  // The files to list, each with its place in the message (0 for the body
  // of a single-part message, part index + 1 for a part).
  std::vector<std::pair<size_t, std::string>> listed_;
  std::vector<bool> referenced_;
};

}  // namespace

void ExtractMessage(const std::string& fileName, const std::string& workFolder,
                    ExtractedMessage& out) {
  out = ExtractedMessage{};
  MakeImageFolder(workFolder);

  MessageFileSource source(fileName);
  Message message;
  message.Clear();
  // The reader's data files start where the attachments end up: saving one
  // is then a rename, and nothing of this run is left outside its folder.
  message.AttachmentTempDirectory = workFolder;
  message.LoadFromMessageStream(source);

  Extraction(workFolder, out).Run(message);
  // The header lines as read are not needed any more: a long one would
  // otherwise stay beside the texts made from it.
  message.Headers.Clear();

  out.From = SenderText(message.From());
  out.To = message.Recipients.AddressListText();
  out.Cc = JoinAddressTexts(message.CCList, ",");
  out.Bcc = JoinAddressTexts(message.BccList, ",");
  out.Subject = DecodeHeaderText(message.Subject);
  out.Date = DateText(message.Date);
}

}  // namespace vellox
