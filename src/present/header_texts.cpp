/*
 * Builds the printed and exported header texts from an extracted message's values: the sender as
 * "Name <address>", each address list as one joined string, and the date through DateText.
 */
#include "present/header_texts.h"

#include "present/date_text.h"

namespace vellox {

std::string SenderText(const EmailAddress& sender) {
  return sender.Name() + " <" + sender.Address() + ">";
}

std::string JoinAddressTexts(const std::vector<EmailAddress>& list, std::string_view separator) {
  std::string out;
  bool first = true;
  for (const EmailAddress& item : list) {
    // Group-only entries add neither text nor separator, so a group's name never appears in these
    // texts.
    if (item.IsGroupOnly()) continue;
    if (!first) out += separator;
    first = false;
    out += item.Text();
  }
  return out;
}

HeaderTexts HeaderTextsOf(const ExtractedMessage& message) {
  // A file with no header block gives all six texts empty.
  if (!message.HasHeader) return {};
  return {SenderText(message.From),
          AddressListText(message.To),
          JoinAddressTexts(message.Cc, ","),
          JoinAddressTexts(message.Bcc, ","),
          message.Subject,
          DateText(message.Date)};
}

}  // namespace vellox
