/*
 * Builds an HTML card for a DeliveryReport: a band naming the kind of report, then a table with
 * one tbody of per-message fields and one tbody for each recipient. Each field's name is looked up
 * in kKnownFields, case ignored. A known field shows its label from the language strings and its
 * value rewritten by its ValueForm; any other field shows its own name and its value as written.
 * Labels and values are HTML-escaped. Action rows also get a class chosen by the action word.
 */
#include "present/delivery_report_table.h"

#include <optional>
#include <string_view>

#include "present/html_text.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

enum class ValueForm {
  AsWritten,
  Typed,        // "rfc822; address", "dns; host", "smtp; 550 ...": the type left out
  Action,       // failed, delayed... in words
  Status,       // "5.1.1 (permanent failure)"
  Disposition,  // "manual-action/MDN-sent-manually; displayed" in words
};

struct KnownField {
  std::string_view Name;
  UiText Label;
  ValueForm Form;
};

// Fields not listed here are still shown, under the name they were written with.
constexpr KnownField kKnownFields[] = {
    {"Reporting-MTA", UiText::ReportingServer, ValueForm::Typed},
    {"Received-From-MTA", UiText::ReceivedFrom, ValueForm::Typed},
    {"Arrival-Date", UiText::ArrivalDate, ValueForm::AsWritten},
    {"Final-Recipient", UiText::ReportRecipient, ValueForm::Typed},
    {"Original-Recipient", UiText::OriginalRecipient, ValueForm::Typed},
    {"Action", UiText::ReportAction, ValueForm::Action},
    {"Status", UiText::ReportStatus, ValueForm::Status},
    {"Diagnostic-Code", UiText::Diagnostic, ValueForm::Typed},
    {"Remote-MTA", UiText::RemoteServer, ValueForm::Typed},
    {"Last-Attempt-Date", UiText::LastAttempt, ValueForm::AsWritten},
    {"Will-Retry-Until", UiText::RetryUntil, ValueForm::AsWritten},
    {"Disposition", UiText::Disposition, ValueForm::Disposition},
    {"Reporting-UA", UiText::ReportingProgram, ValueForm::AsWritten},
    {"Original-Message-ID", UiText::OriginalMessage, ValueForm::AsWritten},
};

const KnownField* Known(std::string_view name) {
  for (const KnownField& field : kKnownFields)
    if (SameText(field.Name, name)) return &field;
  return nullptr;
}

// "rfc822; jane@example.com" -> "jane@example.com": the type is one word.
std::string WithoutType(std::string_view value) {
  const size_t semicolon = value.find(';');
  if (semicolon == std::string_view::npos) return std::string(value);
  const std::string_view type = Trim(value.substr(0, semicolon));
  // The text before the semicolon counts as a type only when it is non-empty and holds no space,
  // tab, "<" or "@", so "Jane <j@x>; y" stays whole. "smtp; 550 5.1.1 user unknown" gives "550
  // 5.1.1 user unknown".
  if (type.empty() || type.find_first_of(" \t<@") != std::string_view::npos) return std::string(value);
  return std::string(Trim(value.substr(semicolon + 1)));
}

std::optional<UiText> ActionWord(std::string_view action) {
  // The word ends at the first space or "(", so "failed (bad address)" reads as failed. An unknown
  // word gives nothing, and callers then show the value as written.
  const std::string_view word = Trim(action.substr(0, action.find_first_of(" (")));
  if (SameText(word, "failed")) return UiText::ActionFailed;
  if (SameText(word, "delayed")) return UiText::ActionDelayed;
  if (SameText(word, "delivered")) return UiText::ActionDelivered;
  if (SameText(word, "relayed")) return UiText::ActionRelayed;
  if (SameText(word, "expanded")) return UiText::ActionExpanded;
  return std::nullopt;
}

// The status's class is its first digit (RFC 3463).
std::string StatusText(std::string_view status, const InterfaceStrings& strings) {
  // The code is the text before the first space or "(", while the whole trimmed status is kept.
  // "5.1.1 (user unknown)" has code "5.1.1" and class '5', giving "5.1.1 (user unknown) (" plus
  // the permanent-failure word and ")". A bare "550" fails the '.' test and is shown unchanged.
  const std::string code(Trim(status.substr(0, status.find_first_of(" ("))));
  std::string out(Trim(status));
  if (code.size() < 2 || code[1] != '.') return out;
  switch (code[0]) {
    case '2': return out + " (" + strings[UiText::StatusSuccess] + ")";
    case '4': return out + " (" + strings[UiText::StatusTemporary] + ")";
    case '5': return out + " (" + strings[UiText::StatusPermanent] + ")";
    default: return out;
  }
}

// "manual-action/MDN-sent-manually; displayed/error": the type after the
// semicolon, before its modifiers.
std::string DispositionText(std::string_view value, const InterfaceStrings& strings) {
  const size_t semicolon = value.find(';');
  if (semicolon == std::string_view::npos) return std::string(value);
  std::string_view type = Trim(value.substr(semicolon + 1));
  // "manual-action/MDN-sent-manually; displayed/error" gives type "displayed". Without a
  // semicolon, or with a word not listed below, the value is shown as written.
  type = Trim(type.substr(0, type.find('/')));
  const struct {
    std::string_view Word;
    UiText Text;
  } kWords[] = {{"displayed", UiText::DispositionDisplayed},   {"deleted", UiText::DispositionDeleted},
                {"dispatched", UiText::DispositionDispatched}, {"processed", UiText::DispositionProcessed},
                {"denied", UiText::DispositionDenied},         {"failed", UiText::DispositionFailed}};
  for (const auto& word : kWords)
    if (SameText(word.Word, type)) return strings[word.Text];
  return std::string(value);
}

std::string ValueText(const KnownField* field, const std::string& value, const InterfaceStrings& strings) {
  if (field == nullptr) return value;
  switch (field->Form) {
    case ValueForm::AsWritten: return value;
    case ValueForm::Typed: return WithoutType(value);
    case ValueForm::Action: {
      const std::optional<UiText> word = ActionWord(value);
      return word ? strings[*word] : value;
    }
    case ValueForm::Status: return StatusText(value, strings);
    case ValueForm::Disposition: return DispositionText(value, strings);
  }
  // Reached only if Form holds a value outside the enumeration.
  return value;
}

std::string Rows(const ReportFields& fields, const InterfaceStrings& strings) {
  std::string out;
  for (const ReportField& field : fields) {
    // Some senders copy a part's MIME header into the report: it says
    // nothing of the delivery.
    if (field.Value.empty() || StartsText(field.Name, "Content-") || SameText(field.Name, "MIME-Version"))
      continue;
    // Fields with an empty value are skipped as well, so a recipient group can yield an empty
    // tbody.
    const KnownField* known = Known(field.Name);
    const std::string label = known != nullptr ? strings[known->Label] : field.Name;
    std::string rowClass;
    // The class comes from the same action word that the value text uses. Relayed, expanded and
    // unknown actions get no class.
    if (known != nullptr && known->Form == ValueForm::Action) {
      const std::optional<UiText> word = ActionWord(field.Value);
      if (word == UiText::ActionFailed) rowClass = " class=\"vx-failed\"";
      if (word == UiText::ActionDelivered) rowClass = " class=\"vx-delivered\"";
      if (word == UiText::ActionDelayed) rowClass = " class=\"vx-delayed\"";
    }
    out += "<tr" + rowClass + "><th>" + HtmlEscape(label) + "</th><td>" +
           HtmlEscape(ValueText(known, field.Value, strings)) + "</td></tr>";
  }
  return out;
}

}  // namespace

std::string DeliveryReportTable(const DeliveryReport& report, const InterfaceStrings& strings) {
  // ReadReceipt chooses the band's title only; the rows are built the same way for both kinds.
  std::string out = "<div class=\"vx-card vx-report\"><div class=\"vx-band\"><span class=\"vx-status\">" +
                    HtmlEscape(strings[report.ReadReceipt ? UiText::ReadReceipt : UiText::DeliveryReport]) +
                    "</span></div><table class=\"vx-fields\">";
  out += "<tbody>" + Rows(report.PerMessage, strings) + "</tbody>";
  // Each recipient gets a tbody of its own marked vx-recipient. For a read receipt this list is
  // empty, because ReadDeliveryReport merges its groups into PerMessage.
  for (const ReportFields& recipient : report.PerRecipient)
    out += "<tbody class=\"vx-recipient\">" + Rows(recipient, strings) + "</tbody>";
  out += "</table></div>";
  return out;
}

}  // namespace vellox
