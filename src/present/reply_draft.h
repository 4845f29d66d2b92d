#pragma once
// A reply to a message or a forward of it, as a mail composer is given one:
// the recipients, the subject, and the text quoted or under a forward's
// block of header fields. Written for the desktop's composer, which takes it
// as a mailto: address (RFC 6068).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/email_address.h"
#include "mail/mail_date.h"
#include "present/extracted_message.h"
#include "present/interface_strings.h"

namespace vellox {

enum class DraftKind { Reply, ReplyAll, Forward };

// What a reply or a forward takes from the message shown.
struct DraftSource {
  EmailAddress From;
  std::vector<EmailAddress> To;
  std::vector<EmailAddress> Cc;
  std::vector<EmailAddress> ReplyTo;
  std::string Subject;
  std::optional<MailDate> Date;
  // The body: the plain text, else the HTML's text (read only for a reply).
  std::string Text;
  std::string Html;
};

DraftSource DraftSourceOf(const ExtractedMessage& message);

struct Draft {
  std::vector<std::string> To;  // bare addresses
  std::vector<std::string> Cc;
  std::string Subject;
  std::string Body;  // lines ended by "\n"
};

// Reply: to Reply-To, else to the sender. Reply all: the same, plus every
// address of To, and Cc in Cc, each once. Forward: to nobody. Addresses a
// composer's command line could misread are left out (see
// IsPlainMailAddress).
Draft MakeDraft(const DraftSource& source, DraftKind kind, const InterfaceStrings& strings);

// "Re: subject", unless it starts with "Re:" already (any case, blanks
// before the colon allowed).
std::string ReplySubject(std::string_view subject);
// "Fwd: subject", unless it starts with "Fwd:" or "Fw:" already.
std::string ForwardSubject(std::string_view subject);

// An address of the plain form local@domain whose characters are letters,
// digits, non-ASCII text and the atom punctuation but quotes, backquotes,
// backslashes and commas: composers take recipients inside quoted,
// comma-separated lists on their command lines, where those would end a
// value and start another option.
bool IsPlainMailAddress(std::string_view address);

// The draft as a mailto: address, every character but the unreserved ones
// (and "@" of the addresses) percent-encoded, so that the address holds no
// blank, quote, backslash or second "?". When it would be longer than
// `maxBytes` (a program's argument is limited), the body's last lines give
// way to a line "[...]".
std::string MailtoAddress(const Draft& draft, size_t maxBytes = 100000);

}  // namespace vellox
