/*
 * Checks that ProtectionEvent sums up a message's signatures and encryption flags as one French
 * suffix, which is empty when there is neither. Each case's protection is written as the signature
 * list followed by two flags: the first adds "message chiffré", and with the second also set
 * "déchiffré" replaces "aucune clé".
 */
#include <gtest/gtest.h>

#include "viewer/csv_export.h"

namespace vellox {
namespace {

// Fills only kind, key id and reason, so each case sets just the fields its expected text shows.
SignatureStatus Status(SignatureKind kind, std::string keyId = "", std::string reason = "") {
  SignatureStatus status;
  status.Kind = kind;
  status.KeyId = std::move(keyId);
  status.Reason = std::move(reason);
  return status;
}

TEST(ProtectionLogTest, OneFrenchLinePerSignedOrEncryptedMessage) {
  SignatureStatus good = Status(SignatureKind::GoodTrusted);
  good.SignerAddress = "alice@example.org";
  const struct {
    ExtractedProtection protection;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{{good}, false, false}, " - signature valide de alice@example.org"},
      // The least favourable of several signatures speaks for the message.
      {{{good, Status(SignatureKind::Bad)}, false, false}, " - signature invalide"},
      {{{Status(SignatureKind::UnknownKey, "0123ABCD")}, false, false},
       " - signature d'une clé inconnue (0123ABCD)"},
      {{{Status(SignatureKind::NotCheckable, "", "no verifier")}, false, false},
       " - signature non vérifiable (no verifier)"},
      {{{}, true, false}, " - message chiffré, aucune clé"},
      {{{good}, true, true}, " - message chiffré, déchiffré, signature valide de alice@example.org"},
  };
  // Each line starts with " - ", so the caller can append it straight after other text.
  for (const auto& c : cases) EXPECT_EQ(ProtectionEvent(c.protection), c.expected);
}

}  // namespace
}  // namespace vellox
