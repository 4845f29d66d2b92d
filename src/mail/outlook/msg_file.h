#pragma once
// Outlook's .msg files: a compound file holding one item (a mail, an
// appointment, a contact, a task, a note) as MAPI properties, with its
// recipients and attachments in storages of their own.

#include <string_view>

#include "mail/message.h"
#include "mail/mime/message_reader.h"

namespace vellox {

// The first eight bytes of every compound file.
inline constexpr std::string_view kCompoundFileSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

inline bool IsCompoundFile(std::string_view firstBytes) {
  return firstBytes.starts_with(kCompoundFileSignature);
}

// Reads the item held whole in `bytes` into the message model: the header
// values, a tree of parts whose files are written into options.DataFolder,
// attached items as message/rfc822 parts whose `Attached` message is read
// already (their Data stays empty). The tree is the one a MIME mail of the
// same content has: the body alone (text/html or text/plain), or
// multipart/mixed holding the body first and then the attachments; a signed
// or encrypted item has the tree of the MIME entity it keeps as its
// attachment. What is malformed or cut short becomes a defect beside what
// could be read; throws MailError only when a data file cannot be written.
Message ReadMsgFile(std::string_view bytes, const ReaderOptions& options = {});

}  // namespace vellox
