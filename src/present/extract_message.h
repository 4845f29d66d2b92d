#pragma once
// Turns a message file into what the viewer and the batch export use: the
// header values, the HTML to show, the plain body, and the attachment files
// written into a work folder (inline images in its "img" subfolder).

#include <string>

#include "mail/byte_source.h"
#include "mail/message.h"
#include "present/extracted_message.h"
#include "present/interface_strings.h"

namespace vellox {

// Where the listed attachments are: every one a file in the work folder, or,
// for a batch run that writes them elsewhere anyway, the small ones only in
// memory (ExtractedAttachment::Bytes), saving a file and a rename each.
enum class AttachmentFiles { InWorkFolder, SmallHeld };

// `workFolder` exists and ends with "/". Throws MailError when the file
// cannot be read or an attachment cannot be written. The Document and the
// list of every header field are made only for a window: with
// `documentStrings`, which label the header blocks of attached messages in
// it. A `textCharset` reads the texts in that charset instead of the one
// they name (see ReaderOptions::Charset).
ExtractedMessage ExtractMessage(const std::string& fileName, const std::string& workFolder,
                                const InterfaceStrings* documentStrings = nullptr,
                                const std::string& textCharset = {},
                                AttachmentFiles files = AttachmentFiles::InWorkFolder);

// The same for a message read from `source` (one message of an mbox file,
// say).
ExtractedMessage ExtractMessage(ByteSource& source, const std::string& workFolder,
                                const InterfaceStrings* documentStrings = nullptr,
                                const std::string& textCharset = {},
                                AttachmentFiles files = AttachmentFiles::InWorkFolder);

// The same for a message already read into the model (an Outlook item).
// Its data files are best read into `workFolder`: saving them is then a
// rename. Attached messages that have only their model are written as .eml
// files there.
ExtractedMessage ExtractMessage(Message message, const std::string& workFolder,
                                const InterfaceStrings* documentStrings = nullptr);

}  // namespace vellox
