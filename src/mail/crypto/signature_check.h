#pragma once
// Checks the signatures of signed messages, offline, with the user's own
// key rings and trust (GPGME: gpg for OpenPGP, gpgsm for S/MIME). Each
// check runs in a context of its own, so checks may run on several threads.
// Nothing here throws for bad input: a garbage signature is Bad or Not
// checkable, a missing verifier makes every status Not checkable.

#include <string>
#include <string_view>
#include <vector>

#include "mail/crypto/crypto_options.h"
#include "mail/crypto/signature_status.h"
#include "mail/data_file.h"

namespace vellox {

// A detached signature (multipart/signed): the file of the signed bytes
// (MessagePart::SignedContent) and the file of the signature part's
// decoded bytes. One status per signature the part carries, never none.
std::vector<SignatureStatus> VerifyDetached(const std::string& signedContentPath,
                                            const std::string& signaturePath,
                                            CryptoProtocol protocol,
                                            const CryptoOptions& options = {});

// Content that carries its signature (S/MIME signed-data, application/
// pkcs7-mime; smime-type=signed-data): the statuses, and the signed MIME
// entity in a data file of `workFolder`, as far as the verifier read it
// (empty when it could not read the data at all).
struct OpaqueVerification {
  std::vector<SignatureStatus> Signatures;
  DataFile Content;
};
OpaqueVerification VerifyOpaque(const std::string& signedDataPath, CryptoProtocol protocol,
                                const std::string& workFolder, const CryptoOptions& options = {});

// Clear-signed OpenPGP text ("-----BEGIN PGP SIGNED MESSAGE-----"): the
// statuses, and the text that was signed without the armour (dash-escaped
// lines restored, lines joined with LF). Text around the armoured block is
// no part of either.
struct ClearSignedVerification {
  std::vector<SignatureStatus> Signatures;
  std::string SignedText;
};
ClearSignedVerification VerifyClearSigned(std::string_view text, const CryptoOptions& options = {});

// The signed text of a clear-signed block, without its armour; empty when
// `text` holds none.
std::string ClearSignedText(std::string_view text);

}  // namespace vellox
