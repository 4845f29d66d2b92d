#include "mail/outlook/tnef_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mail/outlook/mapi_tags.h"
#include "mail/outlook/outlook_body.h"
#include "mail/text_encoding.h"
#include "mail/outlook/tnef_input.h"

namespace vellox {
namespace {

constexpr std::uint32_t kSignature = 0x223E9F78;
// Attached messages nest containers; deeper than this, one is kept as it
// stands.
constexpr int kMaxNesting = 4;

// Attribute levels and ids (the low 16 bits of an attribute's id; the high
// ones repeat its type, which readers do not rely on).
constexpr unsigned kLevelMessage = 1;
constexpr unsigned kLevelAttachment = 2;
constexpr unsigned kAttBody = 0x800C;
constexpr unsigned kAttAttachData = 0x800F;
constexpr unsigned kAttAttachTitle = 0x8010;
constexpr unsigned kAttAttachRendData = 0x9002;  // opens each attachment
constexpr unsigned kAttMsgProps = 0x9003;
constexpr unsigned kAttAttachment = 0x9005;
constexpr unsigned kAttOemCodepage = 0x9007;

using namespace mapi;

std::uint64_t PaddedTo4(std::uint64_t n) { return (n + 3) & ~std::uint64_t(3); }

// The byte size of one value of a fixed-size property type, nullopt for
// the types whose values carry their own length.
std::optional<std::uint64_t> FixedSize(unsigned type) {
  switch (type) {
    case 0x0001:  // null
    case 0x0002:  // 16-bit integer, padded
    case 0x0003:  // 32-bit integer
    case 0x0004:  // float
    case 0x000A:  // error code
    case 0x000B:  // boolean, padded
      return 4;
    case 0x0005:  // double
    case 0x0006:  // currency
    case 0x0007:  // application time
    case 0x0014:  // 64-bit integer
    case 0x0040:  // file time
      return 8;
    case 0x0048:  // GUID
      return 16;
    default: return std::nullopt;
  }
}

bool IsVariable(unsigned type) {
  return type == kPtString8 || type == kPtUnicode || type == kPtBinary || type == kPtObject;
}

// An attachment while its attributes are read.
struct Pending {
  std::string title;     // attAttachTitle, or the short file name
  std::string longName;  // the long file name, preferred
  std::string displayName;
  DataFile data;
  bool hasData = false;
  // An attached message's own container: then `data` only says, in a
  // sentence, that the message is not shown.
  DataFile object;
  bool hasObject = false;
};

TnefContent ReadNested(const std::string& path, const std::string& outFolder, int depth);

// The value a read gave, kept in `into`; false when there was none.
bool Keep(std::optional<std::string> value, std::string& into) {
  if (value) into = std::move(*value);
  return value.has_value();
}

class TnefReader {
 public:
  TnefReader(ByteSource& source, const std::string& outFolder, int depth)
      : input_(source), outFolder_(outFolder), depth_(depth) {}

  TnefContent Read() {
    if (input_.LittleEndian(4) != kSignature) return std::move(content_);
    content_.IsTnef = true;
    if (!ReadAttributes()) AddDefect("The container is cut short.");
    // An attachment whose attributes were all read is kept; one cut short
    // was dropped where the data ended.
    EndAttachment();
    MakeBody();
    return std::move(content_);
  }

 private:
  void AddDefect(std::string text) {
    content_.Defects.push_back({DefectKind::MalformedTnef, "", std::move(text), ""});
  }

  // False when the data ends inside an attribute.
  bool ReadAttributes() {
    if (!input_.LittleEndian(2)) return false;  // the legacy key, of no use to a reader
    while (!input_.AtEnd())
      if (!ReadAttribute()) return false;
    return true;
  }

  bool ReadAttribute() {
    const std::optional<std::uint64_t> level = input_.LittleEndian(1);
    const std::optional<std::uint64_t> id = input_.LittleEndian(4);
    const std::optional<std::uint64_t> length = input_.LittleEndian(4);
    if (!level || !id || !length) return false;
    input_.ResetSum();
    TnefAttribute attribute(input_, *length);
    const unsigned shortId = static_cast<unsigned>(*id & 0xFFFF);
    const bool whole = *level == kLevelAttachment ? AttachmentAttribute(shortId, attribute)
                       : *level == kLevelMessage  ? MessageAttribute(shortId, attribute)
                                                  : true;
    if (!whole) {
      // Unless the data ended, the attribute's length still tells where the
      // next one starts.
      if (attribute.Fault()->cutShort) return false;
      AddDefect(attribute.Fault()->text);
    }
    if (!attribute.SkipRest()) return false;
    const unsigned sum = input_.Sum();
    const std::optional<std::uint64_t> checksum = input_.LittleEndian(2);
    if (!checksum) return false;
    if (*checksum != sum && !checksumReported_) {
      checksumReported_ = true;
      AddDefect("An attribute's checksum does not match its data.");
    }
    return true;
  }

  // Each reader of an attribute's content returns false when it could not
  // read it whole; the attribute's Fault() says why.

  bool MessageAttribute(unsigned id, TnefAttribute& attribute) {
    switch (id) {
      case kAttOemCodepage: {
        if (attribute.Left() < 4) return true;
        const std::optional<std::uint64_t> codePage = attribute.U32();
        if (codePage) codePage_ = *codePage;
        return codePage.has_value();
      }
      case kAttBody:
        return Keep(attribute.Bytes(attribute.Left()), legacyBody_);
      case kAttMsgProps:
        return ReadProperties(attribute, [this](unsigned type, unsigned pid, TnefAttribute& a,
                                                std::uint64_t size) {
          return MessageProperty(type, pid, a, size);
        });
      default: return true;
    }
  }

  bool AttachmentAttribute(unsigned id, TnefAttribute& attribute) {
    if (id == kAttAttachRendData || !pending_) {
      EndAttachment();
      pending_.emplace();
    }
    switch (id) {
      case kAttAttachTitle: {
        std::optional<std::string> title = attribute.Bytes(attribute.Left());
        if (title) {
          pending_->title =
              CodePageEncoding(codePage_)->ToUtf8(WithoutTrailingNuls(std::move(*title)));
        }
        return title.has_value();
      }
      case kAttAttachData:
        if (!pending_->hasData)
          pending_->hasData = WriteData(pending_->data, attribute, attribute.Left());
        return pending_->hasData;
      case kAttAttachment:
        return ReadProperties(attribute, [this](unsigned type, unsigned pid, TnefAttribute& a,
                                                std::uint64_t size) {
          return AttachmentProperty(type, pid, a, size);
        });
      default: return true;
    }
  }

  // Reads a MAPI property list, handing each value of a variable-size
  // property to `onValue`, which consumes exactly `size` bytes.
  template <typename OnValue>
  bool ReadProperties(TnefAttribute& attribute, OnValue&& onValue) {
    const std::optional<std::uint64_t> count = attribute.U32();
    if (!count) return false;
    for (std::uint64_t i = 0; i < *count; ++i)
      if (!ReadProperty(attribute, onValue)) return false;
    return true;
  }

  template <typename OnValue>
  bool ReadProperty(TnefAttribute& attribute, OnValue& onValue) {
    const std::optional<std::uint64_t> tag = attribute.U32();  // the type, then the id
    if (!tag) return false;
    const unsigned type = static_cast<unsigned>(*tag & 0xFFFF);
    const unsigned pid = static_cast<unsigned>(*tag >> 16);
    if (pid >= 0x8000 && !SkipPropertyName(attribute)) return false;
    const unsigned base = type & ~kMultiValued;
    const bool multi = (type & kMultiValued) != 0;
    if (IsVariable(base)) {
      const std::optional<std::uint64_t> values = attribute.U32();
      if (!values) return false;
      for (std::uint64_t v = 0; v < *values; ++v) {
        const std::optional<std::uint64_t> size = attribute.U32();
        if (!size || !attribute.Need(PaddedTo4(*size)) || !onValue(base, pid, attribute, *size) ||
            !attribute.Skip(PaddedTo4(*size) - *size))
          return false;
      }
      return true;
    }
    const std::optional<std::uint64_t> size = FixedSize(base);
    if (!size) return attribute.Fail("A property has a type that no reader knows.");
    const std::optional<std::uint64_t> values =
        multi ? attribute.U32() : std::optional<std::uint64_t>(1);
    if (!values) return false;
    for (std::uint64_t v = 0; v < *values; ++v) {
      if (base == kPtLong && pid == kPrInternetCodePage && !multi) {
        const std::optional<std::uint64_t> codePage = attribute.U32();
        if (!codePage) return false;
        htmlCodePage_ = *codePage;
      } else if (!attribute.Skip(*size)) {
        return false;
      }
    }
    return true;
  }

  // A named property's name comes before its value: a GUID, then a number
  // or a UTF-16 string padded to 4 bytes.
  static bool SkipPropertyName(TnefAttribute& attribute) {
    if (!attribute.Skip(16)) return false;
    const std::optional<std::uint64_t> kind = attribute.U32();
    if (!kind) return false;
    if (*kind == 0) return attribute.Skip(4);
    const std::optional<std::uint64_t> length = attribute.U32();
    return length && attribute.Skip(PaddedTo4(*length));
  }

  std::optional<std::string> TextValue(unsigned type, TnefAttribute& attribute,
                                       std::uint64_t size) {
    std::optional<std::string> bytes = attribute.Bytes(size);
    if (!bytes) return std::nullopt;
    if (type == kPtUnicode) return Utf16LeToUtf8(*bytes);
    return CodePageEncoding(codePage_)->ToUtf8(WithoutTrailingNuls(std::move(*bytes)));
  }

  bool MessageProperty(unsigned type, unsigned pid, TnefAttribute& attribute, std::uint64_t size) {
    if (pid == kPrBody && (type == kPtString8 || type == kPtUnicode))
      return Keep(TextValue(type, attribute, size), body_);
    if (pid == kPrRtfCompressed && type == kPtBinary) return Keep(attribute.Bytes(size), rtf_);
    if (pid == kPrBodyHtml && type != kPtObject) {
      htmlType_ = type;
      return Keep(attribute.Bytes(size), html_);
    }
    return attribute.Skip(size);
  }

  bool AttachmentProperty(unsigned type, unsigned pid, TnefAttribute& attribute,
                          std::uint64_t size) {
    Pending& pending = *pending_;
    if ((type == kPtString8 || type == kPtUnicode) &&
        (pid == kPrAttachLongFileName || pid == kPrAttachFileName || pid == kPrDisplayName)) {
      std::optional<std::string> text = TextValue(type, attribute, size);
      if (!text) return false;
      if (pid == kPrAttachLongFileName) pending.longName = std::move(*text);
      else if (pid == kPrAttachFileName && pending.title.empty()) pending.title = std::move(*text);
      else if (pid == kPrDisplayName) pending.displayName = std::move(*text);
      return true;
    }
    if (pid == kPrAttachData && type == kPtBinary && !pending.hasData) {
      pending.hasData = WriteData(pending.data, attribute, size);
      return pending.hasData;
    }
    if (pid == kPrAttachData && type == kPtObject && !pending.hasObject) {
      // An object's value starts with the interface id of what it holds.
      const std::uint64_t skip = std::min<std::uint64_t>(16, size);
      pending.hasObject = attribute.Skip(skip) && WriteData(pending.object, attribute, size - skip);
      return pending.hasObject;
    }
    return attribute.Skip(size);
  }

  // Copies the attribute's next n bytes into a new data file. When they are
  // not all there the file is left unfinished, and goes with its owner.
  bool WriteData(DataFile& data, TnefAttribute& attribute, std::uint64_t n) {
    if (!attribute.CopyTo(data.BeginWrite(outFolder_), n)) return false;
    data.EndWrite();
    return true;
  }

  void EndAttachment() {
    if (!pending_) return;
    Pending pending = std::move(*pending_);
    pending_.reset();
    if (pending.hasObject && depth_ < kMaxNesting && AddAttachedMessage(pending)) return;
    if (!pending.hasData && pending.hasObject) {
      pending.data = std::move(pending.object);
      pending.hasData = true;
    }
    if (!pending.hasData) return;
    std::string name = !pending.longName.empty() ? std::move(pending.longName)
                       : !pending.title.empty() ? std::move(pending.title)
                                                : std::move(pending.displayName);
    content_.Files.push_back({std::move(name), std::move(pending.data)});
  }

  // An attached message gives its body, as a file named after it (its
  // subject), and its own attachments. False when the object is no
  // container.
  bool AddAttachedMessage(Pending& pending) {
    TnefContent nested = ReadNested(pending.object.Path(), outFolder_, depth_ + 1);
    if (!nested.IsTnef) return false;
    const bool html = !nested.Html.empty();
    const std::string& body = html ? nested.Html : nested.Text;
    if (!body.empty()) {
      std::string name = !pending.displayName.empty() ? pending.displayName : pending.title;
      TnefFile file{std::move(name) + (html ? ".html" : ".txt"), DataFile()};
      file.Data.BeginWrite(outFolder_).Write(body);
      file.Data.EndWrite();
      content_.Files.push_back(std::move(file));
    }
    for (TnefFile& file : nested.Files) content_.Files.push_back(std::move(file));
    for (Defect& defect : nested.Defects) content_.Defects.push_back(std::move(defect));
    return true;
  }

  // The richest body the sender's program stored (see ChooseBody); the
  // legacy attBody stands in for a missing PR_BODY.
  void MakeBody() {
    if (body_.empty() && !legacyBody_.empty())
      body_ = CodePageEncoding(codePage_)->ToUtf8(WithoutTrailingNuls(legacyBody_));
    ChosenBody chosen = ChooseBody({.Html = std::move(html_),
                                    .HtmlIsUnicode = htmlType_ == kPtUnicode,
                                    .HtmlCodePage =
                                        static_cast<std::uint32_t>(htmlCodePage_ ? htmlCodePage_ : codePage_),
                                    .CompressedRtf = std::move(rtf_),
                                    .Text = std::move(body_),
                                    .StringEncoding = CodePageEncoding(codePage_)});
    if (chosen.UnknownRtfHeader) AddDefect("The compressed RTF body has an unknown header.");
    content_.Html = std::move(chosen.Html);
    content_.Text = std::move(chosen.Text);
  }

  TnefInput input_;
  const std::string& outFolder_;
  int depth_;
  TnefContent content_;
  std::optional<Pending> pending_;
  std::uint64_t codePage_ = 1252;
  std::uint64_t htmlCodePage_ = 0;
  bool checksumReported_ = false;
  std::string legacyBody_;  // attBody, in codePage_
  std::string body_;        // PR_BODY, UTF-8
  std::string rtf_;         // PR_RTF_COMPRESSED as stored
  std::string html_;        // PR_BODY_HTML as stored
  unsigned htmlType_ = kPtBinary;
};

}  // namespace

namespace {

TnefContent ReadNested(const std::string& path, const std::string& outFolder, int depth) {
  FileSource source(path);
  return TnefReader(source, outFolder, depth).Read();
}

}  // namespace

TnefContent ReadTnef(ByteSource& source, const std::string& outFolder) {
  return TnefReader(source, outFolder, 0).Read();
}

TnefContent ReadTnef(const std::string& path, const std::string& outFolder) {
  return ReadNested(path, outFolder, 0);
}

}  // namespace vellox
