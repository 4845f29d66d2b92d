#pragma once
// What the updater trusts: Ed25519 detached signatures of the control file and
// SHA-256 digests of the published files (libsodium). The publisher tool
// makes both with the same routines.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vellox {

using PublicKey = std::array<unsigned char, 32>;
using SecretKey = std::array<unsigned char, 64>;

struct KeyPair {
  PublicKey publicKey;
  SecretKey secretKey;
};

// False when libsodium cannot start (no usable random source); every routine
// below calls it first.
bool InitSignatures();

std::string ToBase64(const unsigned char* bytes, size_t size);
// Standard base64 with padding; blanks and line ends around the text are
// ignored. nullopt for anything that does not decode to exactly `size` bytes.
std::optional<std::string> FromBase64(std::string_view text, size_t size);

std::optional<PublicKey> DecodePublicKey(std::string_view base64);
std::optional<SecretKey> DecodeSecretKey(std::string_view base64);

KeyPair MakeKeyPair();

// The signature of the message as base64 text, the content of a ".sig" file.
std::string SignDetached(std::string_view message, const SecretKey& key);

// True only when `signatureText` is the base64 of a valid signature of exactly
// these bytes under the key.
bool VerifyDetached(std::string_view message, std::string_view signatureText, const PublicKey& key);

// SHA-256 fed piece by piece, as a download arrives.
class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  // Lower-case hexadecimal digest; ends the computation.
  std::string HexDigest();

 private:
  alignas(64) unsigned char state_[128];
};

std::string Sha256Hex(std::string_view bytes);
// nullopt when the file cannot be read.
std::optional<std::string> Sha256OfFile(const std::string& path);

// A digest as a control file gives it: 64 hexadecimal digits, either case.
bool IsSha256Hex(std::string_view text);

}  // namespace vellox
