#pragma once
// The transfer encodings the MIME writer uses: base64 for files (streamed,
// 76-character lines) and quoted-printable for texts that are not short
// ASCII lines.

#include <string>
#include <string_view>

#include "mail/byte_sink.h"

namespace vellox {

// Encodes the bytes written to it as base64 lines of 76 characters into
// `out`, joined by CR LF (none after the last). Finish() writes what is
// pending.
class Base64LineSink final : public ByteSink {
 public:
  explicit Base64LineSink(ByteSink& out) : out_(out) {}
  void Write(std::string_view bytes) override;
  void Finish();

 private:
  void EncodeGroup(const unsigned char* group, size_t count);
  void FlushLine();

  ByteSink& out_;
  unsigned char pending_[3] = {};
  size_t pendingCount_ = 0;
  std::string line_;
  bool wroteLine_ = false;
};

// True when a text can go as it stands (7bit): ASCII without control
// characters but tabs, every line at most 76 characters.
bool FitsSevenBit(std::string_view joinedLines);

// The lines (each followed by CR LF) in quoted-printable: lines of at most
// 76 characters, soft breaks where a line is longer, "=" and every byte
// outside printable ASCII escaped, a blank at a line's end too. The lines
// are joined by CR LF, with none after the last.
std::string QuotedPrintable(std::string_view joinedLines);

}  // namespace vellox
