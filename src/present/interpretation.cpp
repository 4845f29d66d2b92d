#include "present/interpretation.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "mail/utf8_text.h"
#include "present/cid_references.h"
#include "present/protected_parts.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// How the walk comes to a part.
struct Visit {
  bool Showing = true;  // the document shows what the part holds
  // A text beside the plain and HTML versions of an alternative (its
  // text/enriched copy, a calendar's source): it would only say it again.
  bool SkipText = false;
  size_t Depth = 0;
  // Not a part of the message's content: a signature, the version part of
  // an encrypted one. Neither shown nor listed.
  bool Skip = false;
  bool InAlternative = false;  // a version of the content its multipart offers
};

bool HasVisibleText(const MessagePart& part) {
  return !Trim(WithoutUtf8ByteOrderMark(part.Text.Joined())).empty();
}

bool IsPlainOrHtml(const MessagePart& part) {
  return part.Kind == PartKind::Text &&
         (part.Mime.Type.Is("text/plain") || part.Mime.Type.Is("text/html"));
}

class Walk;

// Which parts of a multipart show, given that the multipart does.
using PartChooser = std::vector<bool> (*)(const Walk& walk, const MessagePart& part, size_t depth);
using PartHandler = void (*)(Walk& walk, MessagePart& part, const Visit& visit);

struct Handler {
  std::string_view MediaType;  // "type/subtype", or "type/*"
  PartHandler Handle;
  PartChooser Choose = nullptr;  // multiparts only
};

const Handler& HandlerFor(const MessagePart& part);

class Walk {
 public:
  Walk(Message& message, size_t depth) : message_(message), depth_(depth) {}

  Interpretation Run() {
    result_.Of = &message_;
    FindPicturesShownByReference();
    FindCalendarsBesideAlternatives();
    Dispatch(message_, {.Showing = depth_ < kMaxShownDepth, .Depth = depth_});
    // The parts in the message's order, a multipart before its own: the
    // walk keeps its own stack, since a message may nest them very deep.
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      if (frame.Next == frame.Parts.size()) {
        if (frame.End) result_.Shown.push_back(*frame.End);
        frames_.pop_back();
        numbers_.pop_back();
        continue;
      }
      const size_t at = frame.Next++;
      const Visit visit = frame.Visits[at];
      MessagePart& part = *frame.Parts[at];
      numbers_.back() = at + 1;
      index_ = nextIndex_++;
      Dispatch(part, visit);
    }
    result_.Shown.insert(result_.Shown.begin(), cards_.begin(), cards_.end());
    return std::move(result_);
  }

  void Show(ShownKind kind, MessagePart& part, const Visit& visit) {
    result_.Shown.push_back({kind, &part, visit.Depth});
  }
  void Read(MessagePart& part, bool html) { result_.Texts.push_back({&part, html}); }
  void ShowCard(MessagePart& part, const Visit& visit) {
    cards_.push_back({ShownKind::Calendar, &part, visit.Depth});
  }

  // Google and Outlook send an invitation twice: as a version of the body
  // and as an attached invite.ics. The attached one is then the file.
  bool CalendarAttachedElsewhere() const { return calendarOutsideAlternative_; }

  void AddFile(MessagePart& part) {
    MessageFile file{&part, index_, PartPath()};
    file.CidPicture = IsCidPicture(part);
    file.Listed = !file.CidPicture || !ShownByReference(part) ||
                  part.Mime.Disposition.Kind() == DispositionKind::Attachment;
    file.Container = part.Kind == PartKind::Data && IsTnefPart(part);
    result_.Files.push_back(std::move(file));
  }

  // The parts of `part` come next, each as `visits` says, then `end`.
  void Descend(MessagePart& part, std::vector<Visit> visits,
               std::optional<ShownPart> end = std::nullopt) {
    std::vector<MessagePart*> parts;
    parts.reserve(part.Children.size());
    for (const auto& child : part.Children) parts.push_back(child.get());
    Push(std::move(parts), std::move(visits), std::move(end));
  }

  // The content a protected part holds comes next, in its place, then `end`.
  void DescendInto(MessagePart& entity, const Visit& visit, std::optional<ShownPart> end) {
    Push({&entity}, {visit}, std::move(end));
  }

  // Every part of `part` shows as it does.
  void DescendAll(MessagePart& part, const Visit& visit) {
    Descend(part, std::vector<Visit>(part.Children.size(), Inner(visit, true)));
  }

  Visit Inner(const Visit& visit, bool chosen) const {
    return {.Showing = visit.Showing && chosen && visit.Depth + 1 < kMaxShownDepth,
            .SkipText = false,
            .Depth = visit.Depth + 1};
  }

  bool ShownByReference(const MessagePart& part) const {
    return result_.ShownByReference.contains(&part);
  }

  // Whether the part, were it shown, would show anything. Kept for each
  // part: alternatives inside alternatives would ask again at every level.
  bool ShowsSomething(const MessagePart& part, size_t depth) const {
    if (depth >= kMaxShownDepth) return false;
    if (const auto known = showsSomething_.find(&part); known != showsSomething_.end())
      return known->second;
    const bool shows = FindsSomethingToShow(part, depth);
    showsSomething_[&part] = shows;
    return shows;
  }

 private:
  struct Frame {
    std::vector<MessagePart*> Parts;
    std::vector<Visit> Visits;
    size_t Next;
    std::optional<ShownPart> End;  // shown after the parts
  };

  void Push(std::vector<MessagePart*> parts, std::vector<Visit> visits, std::optional<ShownPart> end) {
    if (parts.empty()) {
      if (end) result_.Shown.push_back(*end);
      return;
    }
    frames_.push_back({std::move(parts), std::move(visits), 0, std::move(end)});
    numbers_.push_back(0);
  }

  bool FindsSomethingToShow(const MessagePart& part, size_t depth) const {
    switch (part.Kind) {
      case PartKind::Text:
        return IsPlainOrHtml(part) && HasVisibleText(part);
      case PartKind::Multipart: {
        if (ProtectionOf(part) == Protection::Encrypted) return true;  // a frame, or the closed block
        const Handler& handler = HandlerFor(part);
        if (handler.Choose == nullptr) return false;
        const std::vector<bool> chosen = handler.Choose(*this, part, depth);
        for (size_t i = 0; i < part.Children.size(); ++i)
          if (chosen[i] && ShowsSomething(*part.Children[i], depth + 1)) return true;
        return false;
      }
      case PartKind::Data:
        if (part.IsAttachedMessage()) return true;
        if (part.Opened) return part.Opened->Entity != nullptr || part.Opened->Encrypted;
        return IsShownPicture(part) && !ShownByReference(part);
    }
    return false;
  }

  void Dispatch(MessagePart& part, const Visit& visit) {
    if (!visit.Skip) HandlerFor(part).Handle(*this, part, visit);
  }

  // "2.1" for the part being visited.
  std::string PartPath() const {
    std::string path;
    for (const size_t number : numbers_) path += (path.empty() ? "" : ".") + std::to_string(number);
    return path;
  }

  // The HTML texts of this message (not of the messages inside it) and the
  // pictures they refer to by id.
  void FindPicturesShownByReference() {
    std::vector<const MessagePart*> pictures;
    std::vector<std::string> ids;
    std::vector<const MessagePart*> htmlTexts;
    const auto look = [&](const MessagePart& part) {
      if (IsCidPicture(part)) {
        pictures.push_back(&part);
        ids.push_back(part.Mime.ContentId);
      }
      if (part.Kind == PartKind::Text && part.Mime.Type.Is("text/html")) htmlTexts.push_back(&part);
    };
    look(message_);
    ForEachPart(message_.Children, [&](const MessagePart& part, size_t, size_t) { look(part); });
    if (pictures.empty()) return;
    for (const MessagePart* html : htmlTexts) {
      const std::vector<bool> used = FindCidReferences(html->Text.Joined(), ids);
      for (size_t i = 0; i < used.size(); ++i)
        if (used[i]) result_.ShownByReference.insert(pictures[i]);
    }
  }

  // Whether a calendar of this message (not of the messages inside it)
  // stands outside a multipart/alternative.
  void FindCalendarsBesideAlternatives() {
    const auto look = [&](const MessagePart& part) {
      if (part.Kind != PartKind::Multipart || part.Mime.Type.Is("multipart/alternative")) return;
      for (const auto& child : part.Children)
        if (IsCalendarPart(*child)) calendarOutsideAlternative_ = true;
    };
    look(message_);
    ForEachPart(message_.Children, [&](const MessagePart& part, size_t, size_t) { look(part); });
  }

  Message& message_;
  const size_t depth_;
  Interpretation result_;
  std::vector<ShownPart> cards_;  // shown above the rest
  bool calendarOutsideAlternative_ = false;
  std::vector<Frame> frames_;
  std::vector<size_t> numbers_;  // the visited part's number at each level
  size_t index_ = 0;             // the visited part's number in the message's order
  size_t nextIndex_ = 0;
  mutable std::unordered_map<const MessagePart*, bool> showsSomething_;
};

// --- the handlers ---------------------------------------------------------

// A file: listed; the parts found inside a text body that is one follow it.
void FileHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  walk.AddFile(part);
  walk.DescendAll(part, visit);
}

// Any text: read for the record, shown as written (HTML in its frame).
void TextHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (part.Kind != PartKind::Text) return FileHandler(walk, part, visit);
  const bool html = part.Mime.Type.Is("text/html");
  if (!visit.SkipText) walk.Read(part, html);
  if (visit.Showing && HasVisibleText(part)) {
    if (!html && ProtectionOf(part) == Protection::ClearSigned) {
      walk.Show(ShownKind::SignedStart, part, visit);
      walk.Show(ShownKind::ClearSignedText, part, visit);
      walk.Show(ShownKind::SignedEnd, part, visit);
    } else {
      walk.Show(html ? ShownKind::Html : ShownKind::PlainText, part, visit);
    }
  }
  walk.DescendAll(part, visit);
}

// A picture is shown where it stands whatever its disposition, as mail
// readers do: "attachment" is how many senders attach every photo. It stays
// in the list of files as well.
void PictureHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (part.Kind != PartKind::Data) return FileHandler(walk, part, visit);
  walk.AddFile(part);
  if (visit.Showing && IsShownPicture(part) && !walk.ShownByReference(part))
    walk.Show(ShownKind::Picture, part, visit);
}

void AttachedMessageHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (part.Kind != PartKind::Data) return FileHandler(walk, part, visit);
  walk.AddFile(part);
  if (visit.Showing) walk.Show(ShownKind::AttachedMessage, part, visit);
}

void MultipartHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (part.Kind != PartKind::Multipart) return FileHandler(walk, part, visit);
  const std::vector<bool> chosen = HandlerFor(part).Choose(walk, part, visit.Depth);
  std::vector<Visit> visits;
  visits.reserve(part.Children.size());
  for (size_t i = 0; i < part.Children.size(); ++i) visits.push_back(walk.Inner(visit, chosen[i]));
  // An alternative offers the same content several ways: beside its plain
  // text and HTML, another text would only say it again.
  if (part.Mime.Type.Is("multipart/alternative") &&
      std::any_of(part.Children.begin(), part.Children.end(),
                  [](const auto& child) { return IsPlainOrHtml(*child); }))
    for (size_t i = 0; i < part.Children.size(); ++i)
      visits[i].SkipText = part.Children[i]->Kind == PartKind::Text && !IsPlainOrHtml(*part.Children[i]);
  // An invitation is no version of the body that could be chosen instead
  // of another: its card shows whichever version does.
  if (part.Mime.Type.Is("multipart/alternative"))
    for (size_t i = 0; i < part.Children.size(); ++i) {
      visits[i].InAlternative = true;
      if (IsCalendarPart(*part.Children[i])) visits[i].Showing = walk.Inner(visit, true).Showing;
    }
  walk.Descend(part, std::move(visits));
}

// An invitation: its card above the body, and its .ics a file of the
// message (once, when it also comes attached).
void CalendarHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (!visit.InAlternative || !walk.CalendarAttachedElsewhere()) walk.AddFile(part);
  if (visit.Showing) walk.ShowCard(part, visit);
  walk.DescendAll(part, visit);
}

// A delivery report's or read receipt's fields: a table, and text for the
// record; no file.
void DeliveryReportHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  walk.Read(part, false);
  if (visit.Showing) walk.Show(ShownKind::DeliveryReport, part, visit);
}

// The header of a message a report returns without its body: shown as an
// attached message's header block; its text is the record's as before.
void ReturnedHeadersHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (part.Kind != PartKind::Text) return FileHandler(walk, part, visit);
  if (!visit.SkipText) walk.Read(part, false);
  if (visit.Showing && HasVisibleText(part)) walk.Show(ShownKind::ReturnedHeaders, part, visit);
}

bool IsSignaturePart(const MessagePart& part) {
  return part.Mime.Type.Is("application/pgp-signature") ||
         part.Mime.Type.Is("application/pkcs7-signature") ||
         part.Mime.Type.Is("application/x-pkcs7-signature");
}

// Shows `entity`, the content a protected part holds, in a frame.
void ShowInFrame(Walk& walk, MessagePart& part, MessagePart& entity, const Visit& visit,
                 ShownKind start, ShownKind end) {
  std::optional<ShownPart> closing;
  if (visit.Showing) {
    walk.Show(start, part, visit);
    closing = ShownPart{end, &part, visit.Depth};
  }
  walk.DescendInto(entity, walk.Inner(visit, true), closing);
}

// The signed content in a frame; the signature is the frame's status, not a
// file.
void SignedHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (part.Kind != PartKind::Multipart) return FileHandler(walk, part, visit);
  std::vector<Visit> visits;
  visits.reserve(part.Children.size());
  for (size_t i = 0; i < part.Children.size(); ++i) {
    visits.push_back(walk.Inner(visit, i == 0));
    visits.back().Skip = i > 0 && IsSignaturePart(*part.Children[i]);
  }
  std::optional<ShownPart> end;
  if (visit.Showing) {
    walk.Show(ShownKind::SignedStart, part, visit);
    end = ShownPart{ShownKind::SignedEnd, &part, visit.Depth};
  }
  walk.Descend(part, std::move(visits), std::move(end));
}

// Decrypted: its content in a frame, and nothing of it a file. Else a block
// says so, and the encrypted data stays a file.
void EncryptedHandler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (part.Kind != PartKind::Multipart) return FileHandler(walk, part, visit);
  if (part.Opened && part.Opened->Entity)
    return ShowInFrame(walk, part, *part.Opened->Entity, visit, ShownKind::EncryptedStart,
                       ShownKind::EncryptedEnd);
  if (visit.Showing) walk.Show(ShownKind::EncryptedClosed, part, visit);
  std::vector<Visit> visits;
  for (const auto& child : part.Children) {
    visits.push_back(walk.Inner(visit, false));
    visits.back().Skip = child->Mime.Type.Is("application/pgp-encrypted");
  }
  walk.Descend(part, std::move(visits));
}

// S/MIME: signed data or enveloped data, its content in a frame once
// opened; a file otherwise.
void Pkcs7Handler(Walk& walk, MessagePart& part, const Visit& visit) {
  if (part.Kind != PartKind::Data || !part.Opened) return FileHandler(walk, part, visit);
  const bool encrypted = part.Opened->Encrypted;
  if (part.Opened->Entity)
    return ShowInFrame(walk, part, *part.Opened->Entity, visit,
                       encrypted ? ShownKind::EncryptedStart : ShownKind::SignedStart,
                       encrypted ? ShownKind::EncryptedEnd : ShownKind::SignedEnd);
  walk.AddFile(part);
  if (encrypted && visit.Showing) walk.Show(ShownKind::EncryptedClosed, part, visit);
}

// --- which parts of a multipart show ---------------------------------------

// mixed, digest, report, and every type we do not know: each part a person
// reads, in order.
std::vector<bool> ChooseEvery(const Walk&, const MessagePart& part, size_t) {
  return std::vector<bool>(part.Children.size(), true);
}

// The versions come plainest first: the last one that shows anything is the
// richest (an empty HTML version leaves the choice to the one before it).
std::vector<bool> ChooseRichest(const Walk& walk, const MessagePart& part, size_t depth) {
  std::vector<bool> chosen(part.Children.size(), false);
  for (size_t i = part.Children.size(); i-- > 0;) {
    if (walk.ShowsSomething(*part.Children[i], depth + 1)) {
      chosen[i] = true;
      break;
    }
  }
  return chosen;
}

// The root: the part the "start" parameter names, else the first; the
// others are what it refers to.
std::vector<bool> ChooseRoot(const Walk&, const MessagePart& part, size_t) {
  std::vector<bool> chosen(part.Children.size(), false);
  if (chosen.empty()) return chosen;
  const std::string start = part.Mime.Type.Param("start");
  if (!start.empty()) {
    for (size_t i = 0; i < part.Children.size(); ++i) {
      if (SameText(CidReference(part.Children[i]->Mime.ContentId), CidReference(start))) {
        chosen[i] = true;
        return chosen;
      }
    }
  }
  chosen[0] = true;
  return chosen;
}

// The signed content.
std::vector<bool> ChooseFirst(const Walk&, const MessagePart& part, size_t) {
  std::vector<bool> chosen(part.Children.size(), false);
  if (!chosen.empty()) chosen[0] = true;
  return chosen;
}

// Nothing of an encrypted message can be read here: its parts are files.
std::vector<bool> ChooseNone(const Walk&, const MessagePart& part, size_t) {
  return std::vector<bool>(part.Children.size(), false);
}

constexpr Handler kHandlers[] = {
    {"multipart/alternative", MultipartHandler, ChooseRichest},
    {"multipart/related", MultipartHandler, ChooseRoot},
    {"multipart/signed", SignedHandler, ChooseFirst},
    {"multipart/encrypted", EncryptedHandler, ChooseNone},
    {"application/pkcs7-mime", Pkcs7Handler},
    {"application/x-pkcs7-mime", Pkcs7Handler},
    {"multipart/*", MultipartHandler, ChooseEvery},
    {"message/rfc822", AttachedMessageHandler},
    {"text/calendar", CalendarHandler},
    {"application/ics", CalendarHandler},
    {"message/delivery-status", DeliveryReportHandler},
    {"message/global-delivery-status", DeliveryReportHandler},
    {"message/disposition-notification", DeliveryReportHandler},
    {"message/global-disposition-notification", DeliveryReportHandler},
    {"text/rfc822-headers", ReturnedHeadersHandler},
    {"message/global-headers", ReturnedHeadersHandler},
    {"text/*", TextHandler},
    {"image/*", PictureHandler},
};
constexpr Handler kDefaultHandler{"", FileHandler};

const Handler& HandlerFor(const MessagePart& part) {
  const std::string& type = part.Mime.Type.MediaType();
  for (const Handler& handler : kHandlers)
    if (!handler.MediaType.ends_with("/*") && SameText(handler.MediaType, type)) return handler;
  const size_t slash = type.find('/');
  const std::string_view family = std::string_view(type).substr(0, slash);
  for (const Handler& handler : kHandlers)
    if (handler.MediaType.ends_with("/*") &&
        SameText(handler.MediaType.substr(0, handler.MediaType.size() - 2), family))
      return handler;
  return kDefaultHandler;
}

}  // namespace

bool IsCidPicture(const MessagePart& part) {
  return part.Kind == PartKind::Data && !part.Mime.ContentId.empty() &&
         (part.Mime.Type.Is("image") || part.Mime.Type.Is("application/octet-stream"));
}

bool IsCalendarPart(const MessagePart& part) {
  return part.Mime.Type.Is("text/calendar") || part.Mime.Type.Is("application/ics");
}

bool IsShownPicture(const MessagePart& part) {
  for (const std::string_view type :
       {"image/jpeg", "image/jpg", "image/pjpeg", "image/png", "image/gif", "image/webp",
        "image/bmp", "image/x-bmp", "image/svg+xml", "image/x-icon", "image/vnd.microsoft.icon"})
    if (part.Mime.Type.Is(type)) return true;
  return false;
}

bool IsLabelledTnef(const MessagePart& part) {
  return part.Mime.Type.Is("application/ms-tnef") || part.Mime.Type.Is("application/vnd.ms-tnef");
}

bool IsTnefPart(const MessagePart& part) {
  return IsLabelledTnef(part) || SameText(part.FileName, "winmail.dat");
}

Interpretation Interpret(Message& message, size_t depth) { return Walk(message, depth).Run(); }

}  // namespace vellox
