#pragma once
// What checking one signature found, in the terms a reader of the message
// needs: whether to trust it, who signed and when.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vellox {

enum class CryptoProtocol { OpenPgp, Cms };

enum class SignatureKind {
  GoodTrusted,          // the content is as signed, by a key the user trusts
  GoodValidityUnknown,  // as signed, but nothing says whose key it is
  UnknownKey,           // no key or certificate to check it with (KeyId says which)
  Bad,                  // the content or the signature was changed
  NotCheckable,         // no verifier, or it failed: Reason says why
};

struct SignatureStatus {
  SignatureKind Kind = SignatureKind::NotCheckable;
  // From the key's user id, or the certificate's subject and e-mail names.
  std::string SignerName;
  std::string SignerAddress;
  std::optional<std::chrono::system_clock::time_point> SigningTime;
  // The fingerprint of the signing key or certificate when the verifier
  // gives one, else the key id the signature names.
  std::string KeyId;
  // Why it is not checkable, or what keeps a good signature from being
  // trusted (an untrusted root, an expired key); empty otherwise.
  std::string Reason;
};

// The least favourable of `statuses` (Bad, then Not checkable, Unknown key,
// Good with validity unknown, Good), so that one bad signature among good
// ones is what a summary shows; a
// Not checkable status for an empty list.
SignatureStatus WorstSignature(const std::vector<SignatureStatus>& statuses);

const char* SignatureKindName(SignatureKind kind);

// A status that says why the signature could not be checked.
SignatureStatus NotCheckable(std::string reason);

}  // namespace vellox
