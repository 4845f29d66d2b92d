/*
 * Wraps libsodium for the updater's trust checks: base64 for keys and signatures, Ed25519 detached
 * signing and verification, and incremental SHA-256. FromBase64 insists on an exact byte count, so
 * a key or signature of the wrong size never reaches libsodium. Sha256 keeps libsodium's hashing
 * state inside its own aligned buffer.
 */
#include "updater/update_signature.h"

#include <sodium.h>

#include <fstream>
#include <new>

namespace vellox {
namespace {

// The key arrays are passed straight to libsodium, so their sizes must match its own.
static_assert(sizeof(PublicKey) == crypto_sign_PUBLICKEYBYTES);
static_assert(sizeof(SecretKey) == crypto_sign_SECRETKEYBYTES);

std::string_view TrimBlanksAndBreaks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

template <size_t N>
std::optional<std::array<unsigned char, N>> DecodeKey(std::string_view base64) {
  // FromBase64 has already enforced the length, so the copy fills exactly N bytes.
  const std::optional<std::string> bytes = FromBase64(base64, N);
  if (!bytes) return std::nullopt;
  std::array<unsigned char, N> key{};
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return key;
}

crypto_hash_sha256_state* StateIn(unsigned char* buffer) {
  // The buffer holds an object built by placement new in the constructor; launder lets the byte
  // array be used as that object.
  return std::launder(reinterpret_cast<crypto_hash_sha256_state*>(buffer));
}

}  // namespace

bool InitSignatures() { return sodium_init() >= 0; }

std::string ToBase64(const unsigned char* bytes, size_t size) {
  InitSignatures();
  // The encoded length counts a terminating nul, which the resize to the first nul removes; 64
  // signature bytes give 88 characters.
  std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.find('\0'));
  return text;
}

std::optional<std::string> FromBase64(std::string_view text, size_t size) {
  if (!InitSignatures()) return std::nullopt;
  text = TrimBlanksAndBreaks(text);
  // One byte of room tells a longer value apart from an exact one.
  std::string bytes(size + 1, '\0');
  size_t length = 0;
  const char* end = nullptr;
  // end must reach the end of the trimmed text, so anything after the padding refuses the value; a
  // 32-byte public key is 44 characters, one "=" included.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != size)
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

std::optional<PublicKey> DecodePublicKey(std::string_view base64) { return DecodeKey<32>(base64); }
std::optional<SecretKey> DecodeSecretKey(std::string_view base64) { return DecodeKey<64>(base64); }

KeyPair MakeKeyPair() {
  InitSignatures();
  KeyPair pair{};
  crypto_sign_keypair(pair.publicKey.data(), pair.secretKey.data());
  return pair;
}

std::string SignDetached(std::string_view message, const SecretKey& key) {
  InitSignatures();
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key.data());
  return ToBase64(signature, sizeof signature);
}

bool VerifyDetached(std::string_view message, std::string_view signatureText, const PublicKey& key) {
  const std::optional<std::string> signature = FromBase64(signatureText, crypto_sign_BYTES);
  if (!signature) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->data()),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.data()) == 0;
}

Sha256::Sha256() {
  static_assert(sizeof(state_) >= sizeof(crypto_hash_sha256_state));
  InitSignatures();
  // Built in place in state_, whose size and 64-byte alignment the header fixes; the static_assert
  // guards the size.
  crypto_hash_sha256_init(new (state_) crypto_hash_sha256_state);
}

void Sha256::Add(std::string_view bytes) {
  crypto_hash_sha256_update(StateIn(state_), reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size());
}

std::string Sha256::HexDigest() {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(StateIn(state_), digest);
  // One extra byte takes the nul that sodium_bin2hex writes, and pop_back drops it, leaving 64
  // characters.
  std::string hex(2 * sizeof digest + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
  hex.pop_back();
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.Add(bytes);
  return hash.HexDigest();
}

std::optional<std::string> Sha256OfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 hash;
  char block[65536];
  // The last short block makes read() fail but still leaves gcount() bytes, which the second
  // condition hashes; a 70000-byte file is hashed as 65536 bytes, then 4464.
  while (in.read(block, sizeof block) || in.gcount() > 0)
    hash.Add(std::string_view(block, static_cast<size_t>(in.gcount())));
  // bad() tells a read error apart from the ordinary end of file that stops the loop.
  if (in.bad()) return std::nullopt;
  return hash.HexDigest();
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace vellox
