#pragma once
// The reader's exception family. Texts are fixed English sentences that
// callers show or log as they are.

#include <stdexcept>
#include <string>

namespace vellox {

class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read past the synthetic end of the line source.
class EndOfDataError : public MailError {
 public:
  EndOfDataError() : MailError("Connection Closed Gracefully.") {}
};

class MessageLoadError : public MailError {
 public:
  using MailError::MailError;
};

// BinHex content without one of its framing colons.
class MissingColonError : public MailError {
 public:
  using MailError::MailError;
};

}  // namespace vellox
