#pragma once
// The header texts the viewer shows above a message, prints, and the batch
// export writes into its CSV record: made from the values where they are
// written, in the forms users and their scripts know.

#include <string>
#include <string_view>
#include <vector>

#include "mail/email_address.h"
#include "present/extract_message.h"

namespace vellox {

// "Name <address>": " <address>" without a name, " <>" for an empty sender.
std::string SenderText(const EmailAddress& sender);

// The Text of each entry, joined by `separator`.
std::string JoinAddressTexts(const std::vector<EmailAddress>& list, std::string_view separator);

struct HeaderTexts {
  std::string From;
  std::string To;
  std::string Cc;
  std::string Bcc;
  std::string Subject;
  std::string Date;
};

// To joined by ", ", Cc and Bcc by ","; every text empty for a file with no
// header block.
HeaderTexts HeaderTextsOf(const ExtractedMessage& message);

}  // namespace vellox
