#pragma once
// The reader's exception family: a file that cannot be read, a data file
// that cannot be written. Malformed content is no exception but a defect of
// the message. Texts are fixed English sentences that callers show or log
// as they are.

#include <stdexcept>
#include <string>

namespace vellox {

class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// BinHex content without one of its framing colons (the reader keeps the
// content as it stands and records a defect).
class MissingColonError : public MailError {
 public:
  using MailError::MailError;
};

}  // namespace vellox
