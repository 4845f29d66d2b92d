/*
 * Writes the HTML band at the top of a signed frame: each status in words, the signer and signing
 * time, and a warning when the sender is not the signer. The frame's class comes from the worst
 * status. While a check runs, the frame opens with the pending band; SetFrameBanner later finds
 * that exact opening in the document and puts the final one in its place, so FrameOpening must
 * give the same text both times.
 */
#include "present/signature_banner.h"

#include <chrono>
#include <ctime>

#include "present/html_text.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// NotCheckable, and any value not listed, falls through to vx-nocheck.
const char* KindClass(SignatureKind kind) {
  switch (kind) {
    case SignatureKind::GoodTrusted: return "vx-good";
    case SignatureKind::GoodValidityUnknown: return "vx-unsure";
    case SignatureKind::UnknownKey: return "vx-unknown";
    case SignatureKind::Bad: return "vx-bad";
    case SignatureKind::NotCheckable: break;
  }
  return "vx-nocheck";
}

std::string KindText(const SignatureStatus& status, const InterfaceStrings& strings) {
  switch (status.Kind) {
    case SignatureKind::GoodTrusted: return strings[UiText::SignatureGoodTrusted];
    case SignatureKind::GoodValidityUnknown: return strings[UiText::SignatureGoodUnknown];
    case SignatureKind::UnknownKey: return WithName(strings[UiText::SignatureUnknownKey], status.KeyId);
    case SignatureKind::Bad: return strings[UiText::SignatureBad];
    case SignatureKind::NotCheckable: break;
  }
  // An unknown key names its key ID; a status that cannot be checked gives its reason.
  return WithName(strings[UiText::SignatureNotCheckable], status.Reason);
}

// The text is HTML-escaped, but the class is inserted as given.
std::string Line(std::string_view text, std::string_view lineClass = "") {
  std::string line = "<div";
  if (!lineClass.empty()) line += " class=\"" + std::string(lineClass) + "\"";
  return line + ">" + HtmlEscape(text) + "</div>";
}

std::string SignerText(const SignatureStatus& status) {
  if (status.SignerName.empty()) return status.SignerAddress;
  if (status.SignerAddress.empty()) return status.SignerName;
  return status.SignerName + " <" + status.SignerAddress + ">";
}

// Needs SigningTime to be set; BannerFor checks this first. Gives the UTC time to the minute, as
// year-month-day hour:minute followed by "UTC".
std::string TimeText(const SignatureStatus& status) {
  const std::time_t time = std::chrono::system_clock::to_time_t(*status.SigningTime);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

}  // namespace

SignatureBanner BannerFor(const std::vector<SignatureStatus>& statuses, std::string_view sender,
                          const InterfaceStrings& strings) {
  // With no statuses, the one WorstSignature gives for an empty list is shown, so the band always
  // has a line.
  const std::vector<SignatureStatus> shown =
      statuses.empty() ? std::vector<SignatureStatus>{WorstSignature(statuses)} : statuses;
  SignatureBanner banner;
  banner.FrameClass = std::string("vx-signed ") + KindClass(WorstSignature(shown).Kind);
  for (const SignatureStatus& status : shown) {
    banner.Html += Line(KindText(status, strings), "vx-status");
    const std::string signer = SignerText(status);
    if (!signer.empty())
      banner.Html += Line(status.SigningTime
                              ? WithName(WithName(strings[UiText::SignedBy], signer), TimeText(status))
                              : WithName(strings[UiText::SignedByNoTime], signer));
    // Warns only when there is both a sender and a signer address to compare, and they differ
    // under SameText.
    if (!sender.empty() && !status.SignerAddress.empty() && !SameText(sender, status.SignerAddress))
      banner.Html += Line(WithName(strings[UiText::SenderIsNotSigner], sender), "vx-warning");
  }
  return banner;
}

SignatureBanner PendingBanner(const InterfaceStrings& strings) {
  return {"vx-signed vx-pending", Line(strings[UiText::CheckingSignature], "vx-status")};
}

std::string FrameOpening(std::string_view id, const SignatureBanner& banner) {
  return "<div class=\"" + banner.FrameClass + "\" id=\"" + std::string(id) +
         "\"><div class=\"vx-band\">" + banner.Html + "</div>";
}

// The message's own texts are escaped in the document (an HTML part's in its
// frame's srcdoc), so the opening found is one the writer made.
bool SetFrameBanner(std::string& document, std::string_view id, const SignatureBanner& banner,
                    const InterfaceStrings& strings) {
  // The pending opening is rebuilt from the same strings, so a document written with other
  // interface strings is not matched. Only the first match is replaced.
  const std::string pending = FrameOpening(id, PendingBanner(strings));
  const size_t at = document.find(pending);
  if (at == std::string::npos) return false;
  document.replace(at, pending.size(), FrameOpening(id, banner));
  return true;
}

}  // namespace vellox
