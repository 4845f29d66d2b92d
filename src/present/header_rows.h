#pragma once
// The header rows of the window, as a reader of mail expects them: a field
// the message lacks has no row, an address without a name shows bare, a
// display name shows without its quotes, an old-style "(Name)" comment names
// its address, and a group shows its name. The CSV record and the printed
// header keep the texts of header_texts.h; these are for the window only.

#include <string>
#include <vector>

#include "mail/email_address.h"
#include "mail/message.h"
#include "present/extracted_message.h"

namespace vellox {

// "Name <address>"; the address alone when there is no name (or the name is
// the address); the name alone when there is no address; empty for an entry
// that names nothing. A group-only entry gives the group's name.
std::string AddressRowText(const EmailAddress& address);

// One text per entry of the list, in order, entries that name nothing left
// out. The first member of a group is led by the group's name ("Team: a@x").
std::vector<std::string> AddressRowTexts(const std::vector<EmailAddress>& list);

struct HeaderRows {
  // Each empty when the message has no such field: the window shows no row.
  std::string From;
  std::vector<std::string> To;
  std::vector<std::string> Cc;
  std::vector<std::string> Bcc;
  // Only when it names another address than the sender's.
  std::vector<std::string> ReplyTo;
  std::string Subject;
  std::string Date;
};

HeaderRows HeaderRowsOf(const ExtractedMessage& message);
// The same for a message inside another (a forward, a digest's member).
HeaderRows HeaderRowsOf(const Message& message);

}  // namespace vellox
