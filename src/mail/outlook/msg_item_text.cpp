/*
 * Renders an appointment, contact, task or note as short "Label: value" lines. KindOf maps the
 * message class, by case-insensitive prefix, to a kind. ItemFieldsText writes a heading and that
 * kind's fields through FieldLines. FieldLines drops empty values and resolves numbered named
 * properties through the file's NamedProperties mapping.
 */
#include "mail/outlook/msg_item_text.h"

#include "mail/mail_date.h"
#include "mail/outlook/mapi_tags.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

using namespace mapi;

// None covers every class that no prefix matches; IsItemWithFields is false for those classes.
enum class ItemKind { Appointment, Contact, Task, Note, None };

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Prefixes make subclasses count: "IPM.Schedule.Meeting.Request" is an Appointment and
// "IPM.TaskRequest" a Task, while "IPM.Note" is None.
ItemKind KindOf(std::string_view messageClass) {
  if (StartsWithNoCase(messageClass, "IPM.Appointment") || StartsWithNoCase(messageClass, "IPM.Schedule.Meeting"))
    return ItemKind::Appointment;
  if (StartsWithNoCase(messageClass, "IPM.Contact") || StartsWithNoCase(messageClass, "IPM.DistList"))
    return ItemKind::Contact;
  if (StartsWithNoCase(messageClass, "IPM.Task")) return ItemKind::Task;
  if (StartsWithNoCase(messageClass, "IPM.StickyNote")) return ItemKind::Note;
  return ItemKind::None;
}

// Named-property numbers (their ids vary from file to file).
constexpr std::uint32_t kLidLocation = 0x8208;
constexpr std::uint32_t kLidAppointmentStart = 0x820D;
constexpr std::uint32_t kLidAppointmentEnd = 0x820E;
constexpr std::uint32_t kLidTaskStart = 0x8104;
constexpr std::uint32_t kLidTaskDue = 0x8105;
constexpr std::uint32_t kLidEmail1DisplayName = 0x8080;
constexpr std::uint32_t kLidEmail1Address = 0x8083;

// FieldLines accumulates text; Take moves the text out, so it is called once, at the end.
class FieldLines {
 public:
  FieldLines(const MapiProperties& item, const NamedProperties& named) : item_(item), named_(named) {}

  // The value is trimmed, and an empty result writes nothing, so "  Room 4 " gives "Location: Room
  // 4\r\n".
  void Add(std::string_view label, std::string value) {
    const std::string_view trimmed = Trim(value);
    if (!trimmed.empty()) text_ += std::string(label) + ": " + std::string(trimmed) + "\r\n";
  }
  void AddText(std::string_view label, std::uint16_t id) { Add(label, item_.StringOr(id)); }
  void AddNamedText(std::string_view label, const PropertySetId& set, std::uint32_t number) {
    // A property the file does not map yields no line.
    if (const std::optional<std::uint16_t> id = named_.IdOf(set, number)) AddText(label, *id);
  }
  // A time from a named property, else from a plain one.
  void AddTime(std::string_view label, const PropertySetId& set, std::uint32_t number,
               std::optional<std::uint16_t> fallback) {
    std::optional<MailInstant> instant;
    // The named property wins; the plain fallback is read only when the named one is unmapped or
    // holds no time. The result is written with a zero offset.
    if (const std::optional<std::uint16_t> id = named_.IdOf(set, number)) instant = item_.Time(*id);
    if (!instant && fallback) instant = item_.Time(*fallback);
    if (instant) Add(label, IsoDateText(MailDate{*instant, std::chrono::minutes(0)}));
  }
  // Unlike Add, a heading line is written unconditionally.
  void Line(std::string_view text) { text_ += std::string(text) + "\r\n"; }
  std::string Take() { return std::move(text_); }

 private:
  const MapiProperties& item_;
  const NamedProperties& named_;
  std::string text_;
};

}  // namespace

bool IsItemWithFields(std::string_view messageClass) { return KindOf(messageClass) != ItemKind::None; }

// For a class of no known kind, only the Subject line is written.
std::string ItemFieldsText(const MapiProperties& item, const NamedProperties& named,
                           std::string_view messageClass) {
  FieldLines lines(item, named);
  switch (KindOf(messageClass)) {
    case ItemKind::Appointment:
      lines.Line("Appointment");
      lines.AddText("Subject", kPrSubject);
      lines.AddTime("Start", kPsetAppointment, kLidAppointmentStart, kPrStartDate);
      lines.AddTime("End", kPsetAppointment, kLidAppointmentEnd, kPrEndDate);
      lines.AddNamedText("Location", kPsetAppointment, kLidLocation);
      break;
    case ItemKind::Contact:
      lines.Line("Contact");
      lines.AddText("Name", kPrDisplayName);
      lines.AddText("Company", kPrCompanyName);
      lines.AddText("Title", kPrTitle);
      lines.AddNamedText("E-mail", kPsetAddress, kLidEmail1Address);
      lines.AddNamedText("E-mail name", kPsetAddress, kLidEmail1DisplayName);
      lines.AddText("Business phone", kPrBusinessTelephone);
      lines.AddText("Home phone", kPrHomeTelephone);
      lines.AddText("Mobile phone", kPrMobileTelephone);
      break;
    case ItemKind::Task:
      lines.Line("Task");
      lines.AddText("Subject", kPrSubject);
      // Tasks have no plain-property fallback, so an unmapped task time gives no line.
      lines.AddTime("Start", kPsetTask, kLidTaskStart, std::nullopt);
      lines.AddTime("Due", kPsetTask, kLidTaskDue, std::nullopt);
      break;
    case ItemKind::Note:
      lines.Line("Note");
      lines.AddText("Subject", kPrSubject);
      break;
    case ItemKind::None:
      lines.AddText("Subject", kPrSubject);
      break;
  }
  return lines.Take();
}

}  // namespace vellox
