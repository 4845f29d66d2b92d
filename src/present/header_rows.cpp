#include "present/header_rows.h"

#include <algorithm>

#include "present/date_text.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

struct NameAndAddress {
  std::string Name;
  std::string Address;
};

NameAndAddress ShownParts(const EmailAddress& item) {
  NameAndAddress parts{std::string(Trim(item.Name())), std::string(Trim(item.Address()))};
  const std::string& comment = item.Comment();
  if (!comment.empty()) {
    if (parts.Name.empty()) {
      parts.Name = comment;  // "jdoe@host (John Doe)"
    } else if (parts.Address.empty()) {
      // "jdoe at host (John Doe)": the words that are not an address the
      // reader knows are still where the mail goes.
      parts.Address = std::move(parts.Name);
      parts.Name = comment;
    }
  }
  if (SameText(parts.Name, parts.Address)) parts.Name.clear();
  return parts;
}

// Whether Reply-To sends answers elsewhere than to the sender.
bool RepliesElsewhere(const std::vector<EmailAddress>& replyTo, const EmailAddress& from) {
  return std::any_of(replyTo.begin(), replyTo.end(), [&](const EmailAddress& item) {
    return !item.IsGroupOnly() && !item.Address().empty() &&
           !SameText(Trim(item.Address()), Trim(from.Address()));
  });
}

}  // namespace

std::string AddressRowText(const EmailAddress& address) {
  if (address.IsGroupOnly()) return address.Group();
  const NameAndAddress parts = ShownParts(address);
  if (parts.Name.empty()) return parts.Address;
  if (parts.Address.empty()) return parts.Name;
  return parts.Name + " <" + parts.Address + ">";
}

std::vector<std::string> AddressRowTexts(const std::vector<EmailAddress>& list) {
  std::vector<std::string> texts;
  const std::string* group = nullptr;  // the group whose name was shown last
  for (const EmailAddress& item : list) {
    std::string text = AddressRowText(item);
    if (text.empty()) continue;
    if (!item.IsGroupOnly() && !item.Group().empty() &&
        (group == nullptr || *group != item.Group()))
      text = item.Group() + ": " + text;
    group = item.Group().empty() ? nullptr : &item.Group();
    texts.push_back(std::move(text));
  }
  return texts;
}

HeaderRows HeaderRowsOf(const ExtractedMessage& message) {
  if (!message.HasHeader) return {};
  HeaderRows rows;
  rows.From = AddressRowText(message.From);
  rows.To = AddressRowTexts(message.To);
  rows.Cc = AddressRowTexts(message.Cc);
  rows.Bcc = AddressRowTexts(message.Bcc);
  if (RepliesElsewhere(message.ReplyTo, message.From)) rows.ReplyTo = AddressRowTexts(message.ReplyTo);
  rows.Subject = std::string(Trim(message.Subject));
  if (message.Date) rows.Date = DateText(message.Date);
  return rows;
}

}  // namespace vellox
