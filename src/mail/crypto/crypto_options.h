#pragma once
// How signature checks and decryption run.

#include <chrono>
#include <cstdint>
#include <string>

namespace vellox {

struct CryptoOptions {
  // The key rings and trust of this folder; empty: the user's own
  // (GNUPGHOME or ~/.gnupg). Tests give a temporary one.
  std::string HomeFolder;
  // A check that takes longer is cancelled and Not checkable. Offline
  // checks take well under a second; the limit is for a verifier that
  // hangs.
  std::chrono::milliseconds VerifyLimit{30'000};
  // Decryption waits for the user's passphrase in the agent's pinentry.
  std::chrono::milliseconds DecryptLimit{300'000};
  // Larger signed or encrypted content is not handed to the verifier.
  std::uint64_t MaxInputBytes = std::uint64_t{1} << 30;
};

}  // namespace vellox
