#pragma once
// The reader's exception family. Texts are fixed English sentences that
// callers show or log as they are.

#include <stdexcept>
#include <string>

namespace vellox {

class EIdException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read past the synthetic end of the line source.
class EIdConnClosedGracefully : public EIdException {
 public:
  EIdConnClosedGracefully() : EIdException("Connection Closed Gracefully.") {}
};

class EIdMessageCannotLoad : public EIdException {
 public:
  using EIdException::EIdException;
};

class EIdCanNotCreateMessagePart : public EIdException {
 public:
  EIdCanNotCreateMessagePart()
      : EIdException("TIdMessagePart can not be created.  Use descendant classes. ") {}
};

// BinHex content without one of its framing colons.
class EIdMissingColon : public EIdException {
 public:
  using EIdException::EIdException;
};

// The C library could not say what the local time is.
class EIdFailedToRetreiveTimeZoneInfo : public EIdException {
 public:
  EIdFailedToRetreiveTimeZoneInfo()
      : EIdException("Failed attempting to retrieve time zone information.") {}
};

}  // namespace vellox
