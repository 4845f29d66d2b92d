// Reads arbitrary bytes as winmail.dat (as they are, and behind the
// container's signature, so that every run gets past it), and as compressed
// RTF. Any crash, sanitizer report, leak or hang is a fault; a malformed
// container is a defect, never an exception.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "mail/outlook/compressed_rtf.h"
#include "mail/mail_error.h"
#include "mail/outlook/rtf_text.h"
#include "mail/outlook/tnef_file.h"

namespace {

// The folder the attachments are written into, made once per process.
const std::string& OutFolder() {
  static const std::string folder = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/fuzz-tnef-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    return pattern + "/";
  }();
  return folder;
}

void Read(std::string bytes) {
  vellox::StringSource source(std::move(bytes));
  try {
    const vellox::TnefContent content = vellox::ReadTnef(source, OutFolder());
    (void)content;
  } catch (const vellox::MailError&) {
    // a data file that could not be written
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Read(bytes);
  Read(std::string("\x78\x9F\x3E\x22\x01\x00", 6) + bytes);
  if (const auto rtf = vellox::DecompressRtf(bytes)) (void)vellox::ReadRtfBody(*rtf);
  (void)vellox::ReadRtfBody(bytes);
  return 0;
}
