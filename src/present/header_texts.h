#pragma once
// The header texts the viewer shows above a message and the batch export
// writes into its CSV record.

#include <string>
#include <string_view>

#include "mail/email_address.h"

namespace vellox {

// "Name <address>": " <address>" without a name, " <>" for an empty sender.
std::string SenderText(const EmailAddress& sender);

// The Text of each entry, joined by `separator`.
std::string JoinAddressTexts(const EmailAddressList& list, std::string_view separator);

}  // namespace vellox
