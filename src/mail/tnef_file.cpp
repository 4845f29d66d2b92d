#include "mail/tnef_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mail/compressed_rtf.h"
#include "mail/mail_error.h"
#include "mail/rtf_text.h"
#include "mail/text_encoding.h"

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

// MAPI property types and the properties read here.
constexpr unsigned kPtString8 = 0x001E;
constexpr unsigned kPtUnicode = 0x001F;
constexpr unsigned kPtBinary = 0x0102;
constexpr unsigned kPtObject = 0x000D;
constexpr unsigned kPtLong = 0x0003;
constexpr unsigned kMultiValued = 0x1000;
constexpr unsigned kPrBody = 0x1000;
constexpr unsigned kPrRtfCompressed = 0x1009;
constexpr unsigned kPrBodyHtml = 0x1013;
constexpr unsigned kPrInternetCodePage = 0x3FDE;
constexpr unsigned kPrDisplayName = 0x3001;
constexpr unsigned kPrAttachData = 0x3701;
constexpr unsigned kPrAttachFileName = 0x3704;
constexpr unsigned kPrAttachLongFileName = 0x3707;

// Content that cannot be read on: ends the reading of the container (or of
// one attribute's properties) with a defect.
struct Malformed {
  std::string text;
  bool cutShort = false;  // the data itself ended: nothing more to read
};

// The container's bytes in order, each counted into the running checksum
// of the attribute being read.
class Input {
 public:
  explicit Input(ByteSource& source) : source_(source) {}

  // False when the data ends before the first byte; a part of the n bytes
  // missing is a fault.
  bool AtEnd() { return !Fill(); }

  void Read(char* into, size_t n) {
    while (n > 0) {
      if (!Fill()) throw Malformed{"The container is cut short.", true};
      const size_t step = std::min(n, end_ - at_);
      for (size_t i = 0; i < step; ++i) sum_ += static_cast<unsigned char>(buffer_[at_ + i]);
      std::copy_n(buffer_.data() + at_, step, into);
      at_ += step;
      into += step;
      n -= step;
    }
  }

  // Hands the next n bytes to `take` in pieces.
  template <typename Take>
  void Stream(std::uint64_t n, Take&& take) {
    while (n > 0) {
      if (!Fill()) throw Malformed{"The container is cut short.", true};
      const size_t step = static_cast<size_t>(std::min<std::uint64_t>(n, end_ - at_));
      const std::string_view piece(buffer_.data() + at_, step);
      for (unsigned char c : piece) sum_ += c;
      take(piece);
      at_ += step;
      n -= step;
    }
  }

  std::uint64_t U32() {
    std::array<char, 4> b{};
    Read(b.data(), b.size());
    std::uint64_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= std::uint64_t(static_cast<unsigned char>(b[i])) << (8 * i);
    return value;
  }
  unsigned U16() {
    std::array<char, 2> b{};
    Read(b.data(), b.size());
    return unsigned(static_cast<unsigned char>(b[0])) | (unsigned(static_cast<unsigned char>(b[1])) << 8);
  }
  unsigned U8() {
    char b = 0;
    Read(&b, 1);
    return static_cast<unsigned char>(b);
  }

  void ResetSum() { sum_ = 0; }
  unsigned Sum() const { return sum_ & 0xFFFF; }

 private:
  bool Fill() {
    if (at_ < end_) return true;
    at_ = 0;
    end_ = source_.Read(buffer_.data(), buffer_.size());
    return end_ > 0;
  }

  ByteSource& source_;
  std::array<char, 65536> buffer_{};
  size_t at_ = 0;
  size_t end_ = 0;
  unsigned sum_ = 0;
};

// One attribute's data: reads never go past its announced length.
class Attribute {
 public:
  Attribute(Input& input, std::uint64_t length) : input_(input), left_(length) {}

  std::uint64_t Left() const { return left_; }

  void Need(std::uint64_t n) const {
    if (n > left_) throw Malformed{"A property runs past the end of its attribute."};
  }
  std::uint64_t U32() {
    Need(4);
    left_ -= 4;
    return input_.U32();
  }
  unsigned U16() {
    Need(2);
    left_ -= 2;
    return input_.U16();
  }
  // Grows with what is read, so a length that lies costs nothing before
  // the data runs out.
  std::string Bytes(std::uint64_t n) {
    Need(n);
    std::string bytes;
    input_.Stream(n, [&bytes](std::string_view piece) { bytes += piece; });
    left_ -= n;
    return bytes;
  }
  void Skip(std::uint64_t n) {
    Need(n);
    input_.Stream(n, [](std::string_view) {});
    left_ -= n;
  }
  void CopyTo(ByteSink& sink, std::uint64_t n) {
    Need(n);
    input_.Stream(n, [&sink](std::string_view piece) { sink.Write(piece); });
    left_ -= n;
  }
  void SkipRest() {
    input_.Stream(left_, [](std::string_view) {});
    left_ = 0;
  }

 private:
  Input& input_;
  std::uint64_t left_;
};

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

// A text property without the NULs that end it.
std::string WithoutTrailingNuls(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

TextEncodingPtr CodePageEncoding(std::uint64_t codePage) {
  if (codePage == 0 || codePage > 0xFFFF) return EncodingWindows1252();
  try {
    return EncodingForCodePage(static_cast<std::uint16_t>(codePage));
  } catch (const MailError&) {
    return EncodingWindows1252();
  }
}

std::string Utf16ToUtf8(const std::string& bytes) {
  std::string text = EncodingUTF16LE()->ToUtf8(bytes);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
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

class TnefReader {
 public:
  TnefReader(ByteSource& source, const std::string& outFolder, int depth)
      : input_(source), outFolder_(outFolder), depth_(depth) {}

  TnefContent Read() {
    try {
      if (input_.U32() != kSignature) return std::move(content_);
    } catch (const Malformed&) {
      return std::move(content_);
    }
    content_.IsTnef = true;
    try {
      input_.U16();  // the legacy key, of no use to a reader
      while (!input_.AtEnd()) ReadAttribute();
    } catch (const Malformed& fault) {
      AddDefect(fault.text);
    }
    // An attachment whose attributes were all read is kept; one cut short
    // was dropped where the fault was met.
    EndAttachment();
    MakeBody();
    return std::move(content_);
  }

 private:
  void AddDefect(std::string text) {
    content_.Defects.push_back({DefectKind::MalformedTnef, "", std::move(text)});
  }

  void ReadAttribute() {
    const unsigned level = input_.U8();
    const unsigned id = static_cast<unsigned>(input_.U32() & 0xFFFF);
    const std::uint64_t length = input_.U32();
    input_.ResetSum();
    Attribute attribute(input_, length);
    try {
      if (level == kLevelAttachment)
        AttachmentAttribute(id, attribute);
      else if (level == kLevelMessage)
        MessageAttribute(id, attribute);
    } catch (const Malformed& fault) {
      // Unless the data ended, the attribute's length still tells where
      // the next one starts.
      if (fault.cutShort) throw;
      AddDefect(fault.text);
    }
    attribute.SkipRest();
    const unsigned sum = input_.Sum();
    if (input_.U16() != sum && !checksumReported_) {
      checksumReported_ = true;
      AddDefect("An attribute's checksum does not match its data.");
    }
  }

  void MessageAttribute(unsigned id, Attribute& attribute) {
    switch (id) {
      case kAttOemCodepage:
        if (attribute.Left() >= 4) codePage_ = attribute.U32();
        break;
      case kAttBody:
        legacyBody_ = attribute.Bytes(attribute.Left());
        break;
      case kAttMsgProps:
        ReadProperties(attribute, [this](unsigned type, unsigned pid, Attribute& a, std::uint64_t size) {
          MessageProperty(type, pid, a, size);
        });
        break;
      default: break;
    }
  }

  void AttachmentAttribute(unsigned id, Attribute& attribute) {
    if (id == kAttAttachRendData || !pending_) {
      EndAttachment();
      pending_.emplace();
    }
    switch (id) {
      case kAttAttachTitle:
        pending_->title = CodePageEncoding(codePage_)->ToUtf8(WithoutTrailingNuls(attribute.Bytes(attribute.Left())));
        break;
      case kAttAttachData:
        if (!pending_->hasData) {
          ByteSink& sink = pending_->data.BeginWrite(outFolder_);
          attribute.CopyTo(sink, attribute.Left());
          pending_->data.EndWrite();
          pending_->hasData = true;
        }
        break;
      case kAttAttachment:
        ReadProperties(attribute, [this](unsigned type, unsigned pid, Attribute& a, std::uint64_t size) {
          AttachmentProperty(type, pid, a, size);
        });
        break;
      default: break;
    }
  }

  // Reads a MAPI property list, handing each value of a variable-size
  // property to `onValue`, which consumes exactly `size` bytes.
  template <typename OnValue>
  void ReadProperties(Attribute& attribute, OnValue&& onValue) {
    const std::uint64_t count = attribute.U32();
    for (std::uint64_t i = 0; i < count; ++i) {
      const unsigned type = attribute.U16();
      const unsigned pid = attribute.U16();
      if (pid >= 0x8000) {  // a named property: its name comes first
        attribute.Skip(16);
        if (attribute.U32() == 0)
          attribute.Skip(4);
        else
          attribute.Skip(PaddedTo4(attribute.U32()));
      }
      const unsigned base = type & ~kMultiValued;
      const bool multi = (type & kMultiValued) != 0;
      if (IsVariable(base)) {
        const std::uint64_t values = attribute.U32();
        for (std::uint64_t v = 0; v < values; ++v) {
          const std::uint64_t size = attribute.U32();
          attribute.Need(PaddedTo4(size));
          onValue(base, pid, attribute, size);
          attribute.Skip(PaddedTo4(size) - size);
        }
      } else if (const std::optional<std::uint64_t> size = FixedSize(base)) {
        const std::uint64_t values = multi ? attribute.U32() : 1;
        for (std::uint64_t v = 0; v < values; ++v) {
          if (base == kPtLong && pid == kPrInternetCodePage && !multi)
            htmlCodePage_ = attribute.U32();
          else
            attribute.Skip(*size);
        }
      } else {
        throw Malformed{"A property has a type that no reader knows."};
      }
    }
  }

  std::string TextValue(unsigned type, Attribute& attribute, std::uint64_t size) {
    std::string bytes = attribute.Bytes(size);
    if (type == kPtUnicode) return Utf16ToUtf8(bytes);
    return CodePageEncoding(codePage_)->ToUtf8(WithoutTrailingNuls(std::move(bytes)));
  }

  void MessageProperty(unsigned type, unsigned pid, Attribute& attribute, std::uint64_t size) {
    if (pid == kPrBody && (type == kPtString8 || type == kPtUnicode)) {
      body_ = TextValue(type, attribute, size);
    } else if (pid == kPrRtfCompressed && type == kPtBinary) {
      rtf_ = attribute.Bytes(size);
    } else if (pid == kPrBodyHtml && type != kPtObject) {
      htmlType_ = type;
      html_ = attribute.Bytes(size);
    } else {
      attribute.Skip(size);
    }
  }

  void AttachmentProperty(unsigned type, unsigned pid, Attribute& attribute, std::uint64_t size) {
    Pending& pending = *pending_;
    if ((type == kPtString8 || type == kPtUnicode) &&
        (pid == kPrAttachLongFileName || pid == kPrAttachFileName || pid == kPrDisplayName)) {
      std::string text = TextValue(type, attribute, size);
      if (pid == kPrAttachLongFileName) pending.longName = std::move(text);
      else if (pid == kPrAttachFileName && pending.title.empty()) pending.title = std::move(text);
      else if (pid == kPrDisplayName) pending.displayName = std::move(text);
      return;
    }
    if (pid == kPrAttachData && type == kPtBinary && !pending.hasData) {
      ByteSink& sink = pending.data.BeginWrite(outFolder_);
      attribute.CopyTo(sink, size);
      pending.data.EndWrite();
      pending.hasData = true;
      return;
    }
    if (pid == kPrAttachData && type == kPtObject && !pending.hasObject) {
      // An object's value starts with the interface id of what it holds.
      const std::uint64_t skip = std::min<std::uint64_t>(16, size);
      attribute.Skip(skip);
      ByteSink& sink = pending.object.BeginWrite(outFolder_);
      attribute.CopyTo(sink, size - skip);
      pending.object.EndWrite();
      pending.hasObject = true;
      return;
    }
    attribute.Skip(size);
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

  // The richest body the sender's program stored: its HTML, else the HTML
  // wrapped in its RTF, else its plain text, else the RTF's text.
  void MakeBody() {
    if (!html_.empty()) {
      if (htmlType_ == kPtUnicode)
        content_.Html = Utf16ToUtf8(html_);
      else
        content_.Html = CodePageEncoding(htmlCodePage_ ? htmlCodePage_ : codePage_)->ToUtf8(WithoutTrailingNuls(html_));
      if (!content_.Html.empty()) return;
    }
    std::optional<RtfBody> rtf;
    if (!rtf_.empty()) {
      if (std::optional<std::string> decompressed = DecompressRtf(rtf_))
        rtf = ReadRtfBody(*decompressed);
      else
        AddDefect("The compressed RTF body has an unknown header.");
    }
    if (rtf && rtf->IsHtml && !rtf->Text.empty()) {
      content_.Html = std::move(rtf->Text);
      return;
    }
    if (body_.empty() && !legacyBody_.empty())
      body_ = CodePageEncoding(codePage_)->ToUtf8(WithoutTrailingNuls(legacyBody_));
    if (!body_.empty()) {
      content_.Text = std::move(body_);
      return;
    }
    if (rtf) content_.Text = std::move(rtf->Text);
  }

  Input input_;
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
