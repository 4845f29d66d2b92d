#pragma once
// E-mail addresses of From, To, Cc, ... headers: one item (display name and
// address) and ordered lists of them. Texts are UTF-8. The parsers never
// throw: what fits no rule lands in the name or the address.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellox {

class EmailAddress {
 public:
  EmailAddress() = default;
  explicit EmailAddress(std::string_view text) { SetText(text); }

  const std::string& Address() const { return address_; }
  void SetAddress(std::string address) { address_ = std::move(address); }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The text of the address's comments, "(...)" without the parentheses,
  // joined by a blank: old mailers wrote the person's name there
  // ("jdoe@host (John Doe)"). Not part of Text().
  const std::string& Comment() const { return comment_; }
  void SetComment(std::string comment) { comment_ = std::move(comment); }
  // The display name of the group the address was listed in ("Team: a@x,
  // b@x;"), empty outside a group.
  const std::string& Group() const { return group_; }
  void SetGroup(std::string group) { group_ = std::move(group); }
  // An entry that stands for a group without members ("undisclosed-
  // recipients:;"): no name, no address, only the group. Its Text() is
  // empty and the list texts leave it out.
  bool IsGroupOnly() const { return address_.empty() && name_.empty() && !group_.empty(); }

  // "Sales Desk <desk@host>", with the name quoted when it holds anything
  // but atom characters and blanks.
  std::string Text() const;
  // Parses one address, replacing Name and Address.
  void SetText(std::string_view text);

  // The address alone: "<...>" when a name goes with it, the local part
  // quoted when it needs to be.
  std::string AddressPartText() const;

  // The parts around the last "@"; empty without an "@".
  std::string User() const;
  std::string Domain() const;
  // Replace the part before / after the first "@" (adding one if missing).
  void SetUser(std::string_view user);
  void SetDomain(std::string_view domain);

 private:
  std::string address_;
  std::string name_;
  std::string comment_;
  std::string group_;
};

// The first entry of a sender list that names someone (not a group's name
// alone); nullptr when there is none.
const EmailAddress* FirstNamedSender(const std::vector<EmailAddress>& from);

// The items' texts joined by ", ", leading items that give no text left out.
std::string AddressListText(const std::vector<EmailAddress>& list);

// Parses an address list (quoted names, comments, groups) into items;
// entries that come to nothing are dropped. A group's members carry its name;
// a group without members gives one group-only entry, so that the name of
// "undisclosed-recipients:;" is not lost.
std::vector<EmailAddress> ParseAddressList(std::string_view text);

// Splits a header value into addresses, then decodes the encoded words of
// each display name, comment and group name; decoding after the split keeps an encoded "," from
// splitting.
std::vector<EmailAddress> DecodeAddressList(std::string_view value);

// The text between a leading double quote and the next one (or the end);
// a text not starting with a double quote is returned unchanged.
std::string UnquoteText(std::string_view text);

}  // namespace vellox
