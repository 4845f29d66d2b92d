/*
 * Turns a message's senders, recipients, subject and date into the texts of its header rows.
 * ShownParts picks the name and the address to show, AddressRowText writes one address, and
 * AddressRowTexts writes a list, putting a group's name before its first member. RowsOf fills a
 * HeaderRows from these values. The two HeaderRowsOf feed it, one from an extracted message and
 * one from a message model.
 */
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
  // Both parts are trimmed here, so a comparison and a check for empty below ignore surrounding
  // spaces.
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
  // With name and address the same, only the address is shown, not "x@host <x@host>".
  if (SameText(parts.Name, parts.Address)) parts.Name.clear();
  return parts;
}

// Whether Reply-To sends answers elsewhere than to the sender.
bool RepliesElsewhere(const std::vector<EmailAddress>& replyTo, const EmailAddress& from) {
  // Group-only entries and entries without an address never count. A Reply-To that names only the
  // From address, spaces aside, gives no Reply-To row.
  return std::any_of(replyTo.begin(), replyTo.end(), [&](const EmailAddress& item) {
    return !item.IsGroupOnly() && !item.Address().empty() &&
           !SameText(Trim(item.Address()), Trim(from.Address()));
  });
}

}  // namespace

std::string AddressRowText(const EmailAddress& address) {
  if (address.IsGroupOnly()) return address.Group();
  const NameAndAddress parts = ShownParts(address);
  // An empty name shows the bare address, an empty address the bare name, and both together "Name
  // <address>".
  if (parts.Name.empty()) return parts.Address;
  if (parts.Address.empty()) return parts.Name;
  return parts.Name + " <" + parts.Address + ">";
}

std::vector<std::string> AddressRowTexts(const std::vector<EmailAddress>& list) {
  std::vector<std::string> texts;
  // This points into `list`, so it stays valid for the loop. It only decides whether the next
  // member repeats its group's name.
  const std::string* group = nullptr;  // the group whose name was shown last
  for (const EmailAddress& item : list) {
    std::string text = AddressRowText(item);
    if (text.empty()) continue;
    // The group's name goes before a member only when the previous shown item had another group or
    // none. For [g:a, g:b, c] the texts are "g: a", "b", "c".
    if (!item.IsGroupOnly() && !item.Group().empty() &&
        (group == nullptr || *group != item.Group()))
      text = item.Group() + ": " + text;
    // This runs only for shown items: an empty text skipped above leaves the last group in place.
    group = item.Group().empty() ? nullptr : &item.Group();
    texts.push_back(std::move(text));
  }
  return texts;
}

namespace {

HeaderRows RowsOf(const EmailAddress& from, const std::vector<EmailAddress>& to,
                  const std::vector<EmailAddress>& cc, const std::vector<EmailAddress>& bcc,
                  const std::vector<EmailAddress>& replyTo, std::string_view subject,
                  const std::optional<MailDate>& date) {
  HeaderRows rows;
  rows.From = AddressRowText(from);
  rows.To = AddressRowTexts(to);
  rows.Cc = AddressRowTexts(cc);
  rows.Bcc = AddressRowTexts(bcc);
  if (RepliesElsewhere(replyTo, from)) rows.ReplyTo = AddressRowTexts(replyTo);
  rows.Subject = std::string(Trim(subject));
  // Without a date the Date row keeps its default value.
  if (date) rows.Date = DateText(date);
  return rows;
}

}  // namespace

HeaderRows HeaderRowsOf(const ExtractedMessage& message) {
  // A page or a text file has no header block, so every row stays empty.
  if (!message.HasHeader) return {};
  return RowsOf(message.From, message.To, message.Cc, message.Bcc, message.ReplyTo,
                message.Subject, message.Date);
}

HeaderRows HeaderRowsOf(const Message& message) {
  // A From with no named sender gives the row an empty address.
  const EmailAddress* sender = FirstNamedSender(message.From);
  return RowsOf(sender != nullptr ? *sender : EmailAddress(), message.To, message.Cc, message.Bcc,
                message.ReplyTo, message.Subject, message.Date);
}

}  // namespace vellox
