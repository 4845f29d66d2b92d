#pragma once
// Whom S/MIME enveloped data was encrypted to, read from its recipient
// infos (gpgsm does not report them when no key of the user's opens it),
// and what kind of content a CMS object holds.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

// One text per recipient: "issuer CN=...,O=..., serial 1A2B" or "subject
// key id 0A1B..."; none when `ber` (the start of a ContentInfo holding
// EnvelopedData, definite or indefinite lengths) cannot be read that far.
std::vector<std::string> CmsRecipients(std::string_view ber);

// What a ContentInfo holds, by its content type: senders often leave out
// smime-type, and a certificate bundle (.p7c) is signed data with no signer.
enum class CmsContent { EnvelopedData, SignedData, Other, Unreadable };
CmsContent CmsContentOf(std::string_view ber);

}  // namespace vellox
