#pragma once
// The header band of a signed frame: its status in words and the class
// that colours the frame. The document writes it when the status is known;
// the window writes it into the page when a check made later ends.

#include <string>
#include <string_view>
#include <vector>

#include "mail/crypto/signature_status.h"
#include "present/interface_strings.h"

namespace vellox {

struct SignatureBanner {
  std::string FrameClass;  // "vx-signed vx-good", ...
  std::string Html;        // the band's lines
};

// `sender`: the From address of the message the signature is in, for the
// warning when it is not the signer's; "" when there is none to compare.
SignatureBanner BannerFor(const std::vector<SignatureStatus>& statuses, std::string_view sender,
                          const InterfaceStrings& strings);

// The band while the check runs.
SignatureBanner PendingBanner(const InterfaceStrings& strings);

// The start of the signed frame `id` in a document, up to its band's end.
std::string FrameOpening(std::string_view id, const SignatureBanner& banner);

// Gives the pending frame `id` of `document` its final band; false when the
// document has no such frame (already given one, or another document).
bool SetFrameBanner(std::string& document, std::string_view id, const SignatureBanner& banner,
                    const InterfaceStrings& strings);

}  // namespace vellox
