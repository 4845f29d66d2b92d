#include "present/extract_message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "mail/header_params.h"
#include "mail/mail_error.h"
#include "mail/message.h"
#include "mail/mime/message_reader.h"
#include "mail/stores/message_file.h"
#include "mail/utf8_text.h"
#include "present/attachment_file_name.h"
#include "present/cid_references.h"
#include "present/free_file.h"
#include "present/interpretation.h"
#include "present/message_document.h"
#include "present/part_text.h"
#include "present/protected_parts.h"
#include "present/readable_headers.h"
#include "present/tnef_attachments.h"
#include "shared/file_copy.h"
#include "shared/file_names.h"
#include "shared/text_util.h"
#include "shared/unique_fd.h"

namespace vellox {
namespace {

constexpr const char* kImageFolder = "img/";

// The reader stores text as valid UTF-8 (it decodes every charset, repairing
// bad bytes), each line followed by CR LF: a text body needs no further
// conversion. The lines stay in the part for the document. Only a leading
// byte-order mark is dropped where the text is used.
std::string BodyText(const TextLines& lines) { return lines.Joined(); }

// An attached message without a file name of its own is named after its
// subject; "" when it has none or cannot be read.
std::string AttachedMessageName(MessagePart& part, const ReaderOptions& reading) {
  if (!part.FileName.empty()) return part.FileName;
  try {
    const std::string& subject = OpenAttachedMessage(part, reading).Subject;
    if (!Trim(subject).empty()) return std::string(Trim(subject)) + ".eml";
  } catch (const MailError&) {
    // An unreadable message is still a file: it keeps the default name.
  }
  return {};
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
std::string SaveAttachment(DataFile& data, FreeFiles& freeFiles, const std::string& folder,
                           const std::string& name) {
  return freeFiles.Place(folder, name,
                         [&data](const std::string& path) { return data.MoveToNew(path); });
}

ExtractedAttachment Listed(std::string path, std::uint64_t size) {
  std::string name = BaseName(path);
  return {std::move(path), std::move(name), size};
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

// Saves the files the message's interpretation lists and gathers the texts
// the record reads; the document asks it for the files it shows.
class Extraction : public DocumentSources {
 public:
  // A window names an attached message after its subject; the batch keeps
  // the name every run has given it, which scripts may look for.
  Extraction(const ReaderOptions& reading, ExtractedMessage& out, bool forWindow,
             AttachmentFiles files, ProtectedParts& protectedParts)
      : reading_(reading),
        workFolder_(reading.DataFolder),
        out_(out),
        forWindow_(forWindow),
        holdSmall_(!forWindow && files == AttachmentFiles::SmallHeld),
        protected_(protectedParts) {}

  void Run(const Interpretation& seen) {
    for (const ReadText& text : seen.Texts) AddText(*text.Part, text.Html);
    for (const MessageFile& file : seen.Files) AddFile(file, seen);
    // Outlook may send its body only inside winmail.dat.
    if (html_.empty() && plain_.empty()) {
      bodyFromTnef_ = !tnefHtml_.empty() || !tnefText_.empty();
      html_ = std::move(tnefHtml_);
      plain_ = std::move(tnefText_);
    }
    out_.Plain = std::move(plain_);
    out_.Html = std::move(html_);
    out_.HasHtmlBody = !out_.Html.empty();
    if (!out_.Html.empty()) PointCidReferences(out_.Html, pictures_);
    for (auto& attachment : listed_) out_.Attachments.push_back(std::move(attachment));
    for (auto& type : listedTypes_) out_.AttachmentTypes.push_back(std::move(type));
  }

  // The document of a message whose only body is inside winmail.dat: that
  // body, as the page or as plain text; "" for any other message.
  std::string TnefBodyDocument() const {
    if (!bodyFromTnef_) return {};
    if (!out_.Html.empty()) return out_.Html;
    return PlainTextDocument(out_.Plain);
  }

  std::string SavedFile(MessagePart& part) override {
    if (const auto found = saved_.find(&part); found != saved_.end()) return found->second;
    if (part.IsAttachedMessage()) AttachedMessageData(part, reading_);
    // A part of an attached message: its picture is saved when shown.
    if (part.Kind != PartKind::Data || !part.Data.HasData()) return {};
    const std::string name =
        AttachmentFileName(part.FileName, ++nestedFiles_, part.Mime.Type.MediaType());
    std::string path = SaveAttachment(part.Data, freeFiles_, workFolder_ + kImageFolder, name);
    saved_[&part] = path;
    return path;
  }

  Message* AttachedMessage(MessagePart& part) override {
    try {
      const bool opening = !part.Attached;
      OpenAttachedMessage(part, reading_);
      if (opening) protected_.Open(*part.Attached);
      return part.Attached.get();
    } catch (const MailError&) {
      return nullptr;
    }
  }

  // A window checks later, off its own thread (see PendingFrames); the
  // batch checks here.
  const std::vector<SignatureStatus>* Signatures(MessagePart& part) override {
    if (const std::vector<SignatureStatus>* known = protected_.Statuses(part)) return known;
    if (forWindow_ || ProtectionOf(part) == Protection::None) return nullptr;
    protected_.Record(part, RunSignatureCheck(protected_.CheckFor(part, false), CryptoOptions{}));
    return protected_.Statuses(part);
  }

  const DecryptionReport* Decryption(const MessagePart& part) override {
    return protected_.Decryption(part);
  }

 private:
  void AddText(const MessagePart& part, bool html) {
    std::string body = part.Kind == PartKind::Data ? PartText(part) : BodyText(part.Text);
    if (body.empty()) return;
    std::string& into = html ? html_ : plain_;
    if (into.empty())
      into = WithoutByteOrderMark(std::move(body));
    else
      into += WithoutUtf8ByteOrderMark(body);
  }

  void AddFile(const MessageFile& file, const Interpretation& seen) {
    MessagePart& part = *file.Part;
    if (part.Kind == PartKind::Text) {
      // A body read as text although its type is none (no MIME-Version),
      // or an invitation: its text is the file.
      const std::string body = BodyText(part.Text);
      if (body.empty()) return;
      const std::string name = AttachmentFileName(GivenName(part), file.Index, part.Mime.Type.MediaType());
      listed_.push_back(Listed(SaveBytes(body, freeFiles_, workFolder_, name), body.size()));
      listedTypes_.push_back(part.Mime.Type.MediaType());
      return;
    }
    // An attached item of an Outlook message has only its model until now.
    if (part.IsAttachedMessage()) AttachedMessageData(part, reading_);
    const std::string given =
        part.IsAttachedMessage() && forWindow_ ? AttachedMessageName(part, reading_)
                                               : GivenName(part);
    const std::string name = AttachmentFileName(given, file.Index, part.Mime.Type.MediaType());
    const std::uint64_t size = part.Data.Size();
    if (file.CidPicture) {
      std::string path = SaveAttachment(part.Data, freeFiles_, workFolder_ + kImageFolder, name);
      saved_[&part] = path;
      pictures_.push_back({part.Mime.ContentId, path});
      if (seen.ShownByReference.contains(&part)) out_.InlineImages.push_back(path);
      if (file.Listed) {
        listed_.push_back(Listed(std::move(path), size));
        listedTypes_.push_back(part.Mime.Type.MediaType());
      }
      return;
    }
    if (holdSmall_ && !file.Container) {
      if (std::shared_ptr<const std::string> bytes = part.Data.HeldBytes()) {
        // The batch writes it once, where it ends up; its name here is
        // taken all the same, so that every later name is the one it was.
        ExtractedAttachment listed = Listed(freeFiles_.Reserve(workFolder_, name), size);
        listed.Bytes = std::move(bytes);
        listed_.push_back(std::move(listed));
        listedTypes_.push_back(part.Mime.Type.MediaType());
        return;
      }
    }
    std::string path = SaveAttachment(part.Data, freeFiles_, workFolder_, name);
    saved_[&part] = path;
    if (file.Container && AddTnefContent(part, path, file.PartPath)) return;
    listed_.push_back(Listed(std::move(path), size));
    listedTypes_.push_back(part.Mime.Type.MediaType());
  }

  // The name the sender gave; in a window, an invitation without one is
  // named as mail programs name it. The batch keeps the default name.
  std::string GivenName(const MessagePart& part) const {
    if (part.FileName.empty() && forWindow_ && IsCalendarPart(part)) return "invite.ics";
    return part.FileName;
  }

  // Lists the files inside winmail.dat; true when they take its place.
  bool AddTnefContent(const MessagePart& part, const std::string& path, const std::string& partPath) {
    TnefAttachments tnef = OpenTnefAttachments(part, path, partPath, workFolder_, freeFiles_);
    for (ExtractedAttachment& file : tnef.Files) listed_.push_back(std::move(file));
    listedTypes_.resize(listed_.size());
    if (tnefHtml_.empty() && tnefText_.empty()) {
      tnefHtml_ = std::move(tnef.Html);
      tnefText_ = std::move(tnef.Text);
    }
    for (Defect& defect : tnef.Defects) out_.Defects.push_back(std::move(defect));
    return tnef.Replaced;
  }

  const ReaderOptions& reading_;  // for the messages attached to it
  const std::string& workFolder_;
  ExtractedMessage& out_;
  const bool forWindow_;
  const bool holdSmall_;
  bool bodyFromTnef_ = false;
  FreeFiles freeFiles_;
  std::string html_;
  std::string plain_;
  std::vector<InlineImage> pictures_;  // every cid picture saved, by its file's path
  std::vector<ExtractedAttachment> listed_;
  std::vector<std::string> listedTypes_;  // the media type of each, "" when unknown
  std::string tnefHtml_;  // the first winmail.dat's body
  std::string tnefText_;
  std::unordered_map<const MessagePart*, std::string> saved_;  // every Data part saved
  size_t nestedFiles_ = 0;
  ProtectedParts& protected_;
};

// The signatures the message's own frames show, checked now, and whether it
// is encrypted.
ExtractedProtection ProtectionOfMessage(const Interpretation& seen, DocumentSources& sources) {
  ExtractedProtection protection;
  const auto add = [&](MessagePart& part) {
    if (const std::vector<SignatureStatus>* statuses = sources.Signatures(part))
      protection.Signatures.insert(protection.Signatures.end(), statuses->begin(), statuses->end());
  };
  for (const ShownPart& shown : seen.Shown) {
    if (shown.Kind == ShownKind::SignedStart) add(*shown.Part);
    if (shown.Kind == ShownKind::EncryptedStart) {
      protection.Encrypted = protection.Decrypted = true;
      add(*shown.Part->Opened->Entity);
    }
    if (shown.Kind == ShownKind::EncryptedClosed) protection.Encrypted = true;
  }
  return protection;
}

// The charset the message's text is written in, as its first text part
// declares it ("" when none does): the source window reads the file's 8-bit
// lines in it, as the reader reads raw 8-bit header lines.
std::string DeclaredTextCharset(const Message& message) {
  if (message.SinglePartBody || !message.Mime.Type.Is("multipart"))
    return message.Mime.Type.Is("text") ? message.Mime.Charset : std::string();
  std::string charset;
  bool found = false;
  ForEachPart(message.Children, [&](const MessagePart& part, size_t, size_t) {
    if (found || part.Kind != PartKind::Text) return;
    found = true;
    charset = part.Mime.Charset;
  });
  return charset;
}

// Extracts the message into the work folder, whose image folder exists. The
// reader's data files start where the attachments end up: saving one is then
// a rename, and nothing of this run is left outside its folder.
ExtractedMessage ExtractFrom(Message message, const ReaderOptions& reading,
                             const InterfaceStrings* documentStrings,
                             AttachmentFiles files = AttachmentFiles::InWorkFolder) {
  const std::string& workFolder = reading.DataFolder;
  // Decrypted content is read into the work folder and deleted with it.
  ProtectedParts protectedParts(workFolder, CryptoOptions{});
  protectedParts.Open(message);
  const Interpretation seen = Interpret(message);
  ExtractedMessage out;
  Extraction extraction(reading, out, documentStrings != nullptr, files, protectedParts);
  extraction.Run(seen);
  if (documentStrings != nullptr) {
    DocumentWriter writer(extraction, *documentStrings);
    out.Document = writer.Write(seen);
    if (out.Document.empty()) out.Document = extraction.TnefBodyDocument();
    for (const PendingFrame& frame : writer.PendingFrames())
      out.PendingSignatures.push_back(
          {frame.ElementId, protectedParts.CheckFor(*frame.Part, true), frame.Sender});
  } else {
    out.Protection = ProtectionOfMessage(seen, extraction);
  }
  // A window lists them all on request. Then the lines as read are not
  // needed any more: a long one would otherwise stay beside the values
  // made from it.
  if (documentStrings != nullptr) out.AllHeaders = ReadableHeaderFields(message.Headers);
  message.Headers.Clear();

  out.HasHeader = true;
  out.TextCharset = DeclaredTextCharset(message);
  if (!message.From.empty()) {
    // Only a group's name: that name is all there is to show.
    const EmailAddress* sender = FirstNamedSender(message.From);
    out.From = sender != nullptr ? *sender : message.From.front();
  }
  out.To = std::move(message.To);
  out.Cc = std::move(message.Cc);
  out.Bcc = std::move(message.Bcc);
  out.ReplyTo = std::move(message.ReplyTo);
  out.Subject = std::move(message.Subject);
  out.Date = message.Date;
  out.MessageId = std::move(message.MessageId);
  // The reader's defects come before those the extraction found.
  out.Defects.insert(out.Defects.begin(), std::make_move_iterator(message.Defects.begin()),
                     std::make_move_iterator(message.Defects.end()));
  return out;
}

}  // namespace

ExtractedMessage ExtractMessage(const std::string& fileName, const std::string& workFolder,
                                const InterfaceStrings* documentStrings,
                                const std::string& textCharset, AttachmentFiles files) {
  MakeImageFolder(workFolder);
  FileSource source(fileName);
  const ReaderOptions reading{workFolder, textCharset};
  return ExtractFrom(ReadMessageFile(source, reading), reading, documentStrings, files);
}

ExtractedMessage ExtractMessage(ByteSource& source, const std::string& workFolder,
                                const InterfaceStrings* documentStrings,
                                const std::string& textCharset, AttachmentFiles files) {
  MakeImageFolder(workFolder);
  const ReaderOptions reading{workFolder, textCharset};
  return ExtractFrom(ReadMessageFile(source, reading), reading, documentStrings, files);
}

ExtractedMessage ExtractMessage(Message message, const std::string& workFolder,
                                const InterfaceStrings* documentStrings) {
  MakeImageFolder(workFolder);
  return ExtractFrom(std::move(message), ReaderOptions{workFolder, {}}, documentStrings);
}

}  // namespace vellox
