// Reads arbitrary bytes as an Outlook .msg file, as they are and with the
// compound file's signature in front, so that every run gets past it. Any
// crash, sanitizer report, leak or hang is a fault; a malformed file is a
// defect, never an exception.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "mail/mail_error.h"
#include "mail/outlook/msg_file.h"

namespace {

// The folder the attachments are written into, made once per process.
const std::string& OutFolder() {
  static const std::string folder = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/fuzz-msg-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    return pattern + "/";
  }();
  return folder;
}

void Read(const std::string& bytes) {
  try {
    const vellox::Message message = vellox::ReadMsgFile(bytes, {.DataFolder = OutFolder()});
    (void)message;
  } catch (const vellox::MailError&) {
    // a data file that could not be written
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Read(bytes);
  if (!vellox::IsCompoundFile(bytes)) Read(std::string(vellox::kCompoundFileSignature) + bytes);
  return 0;
}
