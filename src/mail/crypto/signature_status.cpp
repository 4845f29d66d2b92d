/*
 * Ranks signature outcomes by severity so a list collapses to its least favourable status, gives
 * each kind a display name, and builds the Not checkable status that the verification code returns
 * for every failure.
 */
#include "mail/crypto/signature_status.h"

#include <algorithm>

namespace vellox {

namespace {

// A bad signature outweighs one that could not be checked.
int Severity(SignatureKind kind) {
  switch (kind) {
    case SignatureKind::GoodTrusted: return 0;
    case SignatureKind::GoodValidityUnknown: return 1;
    case SignatureKind::UnknownKey: return 2;
    case SignatureKind::NotCheckable: return 3;
    case SignatureKind::Bad: return 4;
  }
  // An enum value outside the switch ranks like Not checkable.
  return 3;
}

}  // namespace

SignatureStatus WorstSignature(const std::vector<SignatureStatus>& statuses) {
  if (statuses.empty()) return NotCheckable("no signature found");
  // max_element returns the first of equal maxima, so of two Bad statuses the earlier one, with
  // its signer and reason, is returned.
  return *std::max_element(statuses.begin(), statuses.end(),
                           [](const SignatureStatus& a, const SignatureStatus& b) {
                             return Severity(a.Kind) < Severity(b.Kind);
                           });
}

const char* SignatureKindName(SignatureKind kind) {
  switch (kind) {
    case SignatureKind::GoodTrusted: return "good";
    case SignatureKind::GoodValidityUnknown: return "good, validity unknown";
    case SignatureKind::UnknownKey: return "unknown key";
    case SignatureKind::Bad: return "bad";
    case SignatureKind::NotCheckable: return "not checkable";
  }
  // An out-of-range kind gets the Not checkable name, matching Severity's fallback.
  return "not checkable";
}

SignatureStatus NotCheckable(std::string reason) {
  SignatureStatus status;
  status.Kind = SignatureKind::NotCheckable;
  status.Reason = std::move(reason);
  return status;
}

}  // namespace vellox
