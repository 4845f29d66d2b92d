// Loads arbitrary bytes as a message, either straight into the reader or
// through the stored-file adapter, and dumps what was read. Any crash,
// sanitizer report, leak or hang is a fault; the reader's own exceptions
// are expected results.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mail/mail_error.h"
#include "mail/message.h"
#include "mail/message_file_source.h"
#include "mail/structure_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool throughFileAdapter = (data[0] & 1) != 0;
  vellox::StringSource raw(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  vellox::MessageStreamSource adapted(raw);
  vellox::ByteSource& source = throughFileAdapter ? static_cast<vellox::ByteSource&>(adapted) : raw;
  vellox::Message message;
  try {
    message.LoadFromMessageStream(source);
  } catch (const vellox::MailError&) {
    // named failures of the reader: fine, and the message stays usable
  }
  (void)vellox::DumpMessageStructure(message);
  return 0;
}
