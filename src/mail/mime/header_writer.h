#pragma once
// Header fields as the MIME writer writes them: values folded at 78
// columns, texts outside ASCII as RFC 2047 encoded words (UTF-8, base64),
// addresses and groups, dates in RFC 5322 form, and parameters with RFC 2231
// values where a name is not ASCII.

#include <string>
#include <string_view>
#include <vector>

#include "mail/email_address.h"
#include "mail/mail_date.h"

namespace vellox {

// "Name: value" folded before blanks so that no line passes 78 columns
// where a blank allows it, every line ended by CR LF.
std::string FoldedField(std::string_view name, std::string_view value);

// An unstructured text (a subject): as it stands when it is short printable
// ASCII that no reader could take for an encoded word, else encoded words
// joined by blanks, each short enough to fold on its own line.
std::string UnstructuredText(std::string_view text);

// The addresses of a list: display names quoted or encoded as they need,
// the members of a group inside "Group: ...;", a group without members as
// "Group:;".
std::string AddressListField(const std::vector<EmailAddress>& list);

// "Thu, 17 Dec 2026 10:44:56 +0100": the sender's clock and offset.
std::string RfcDateText(const MailDate& date);

// `; name="value"` or, for a value outside ASCII, `; name*=utf-8''...` cut
// into numbered sections; each piece starts a line of its own (CR LF and a
// tab before it) so that a field of many stays folded.
std::string ParameterText(std::string_view name, std::string_view value);

}  // namespace vellox
