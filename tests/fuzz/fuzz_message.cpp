// Reads arbitrary bytes as a message and dumps what was read, then reads
// every attached message in it. Any crash, sanitizer report, leak or hang
// is a fault. Malformed content is a defect of the message, never an
// exception; only failing to write a data file may raise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mail/mail_error.h"
#include "mail/message.h"
#include "mail/mime/message_reader.h"
#include "mail/structure_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vellox::StringSource source(std::string(reinterpret_cast<const char*>(data), size));
  try {
    vellox::Message message = vellox::ReadMessage(source);
    (void)vellox::DumpMessageStructure(message);
    vellox::ForEachPart(message.Children, [](vellox::MessagePart& part, size_t, size_t) {
      if (part.IsAttachedMessage())
        (void)vellox::DumpMessageStructure(vellox::OpenAttachedMessage(part));
    });
  } catch (const vellox::MailError&) {
    // a data file that could not be written
  }
  return 0;
}
