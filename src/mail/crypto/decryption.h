#pragma once
// Decrypts encrypted messages (PGP/MIME multipart/encrypted, S/MIME
// enveloped-data) with the user's own keys; a passphrase is asked for by the
// user's gpg-agent and its pinentry, as for any other program.

#include <string>
#include <vector>

#include "mail/crypto/crypto_options.h"
#include "mail/crypto/signature_status.h"
#include "mail/data_file.h"

namespace vellox {

enum class DecryptionOutcome {
  Decrypted,  // Content holds the MIME entity
  NoKey,      // none of the user's keys opens it: Recipients says whose would
  Failed,     // Reason says why (no engine, damaged data, cancelled, timed out)
};

struct Decryption {
  DecryptionOutcome Outcome = DecryptionOutcome::Failed;
  DataFile Content;
  // A signature found inside (signed, then encrypted): empty when none.
  std::vector<SignatureStatus> Signatures;
  // Whom the data was encrypted to: key ids as gpg reports them (OpenPGP),
  // or each certificate's issuer and serial number or subject key id, read
  // from the data (S/MIME; see CmsRecipients).
  std::vector<std::string> Recipients;
  std::string Reason;
};

// `encryptedPath`: the second part of a multipart/encrypted, or the decoded
// bytes of an application/pkcs7-mime enveloped-data part. The decrypted
// entity goes into a data file of `workFolder` (the message's work folder).
Decryption Decrypt(const std::string& encryptedPath, CryptoProtocol protocol,
                   const std::string& workFolder, const CryptoOptions& options = {});

}  // namespace vellox
