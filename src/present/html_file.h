#pragma once
// Opening a plain HTML file (.htm, .html) in the message view: the counterpart
// of a message's extraction for files that have no header block.

#include <filesystem>
#include <string>

namespace vellox {

// Reads `fileName` into `html` as UTF-8 text with CR LF line ends, with a
// UTF-8 content-type declaration right after the first "<head>" unless the
// file already holds exactly that declaration. Bytes that are not valid
// UTF-8 are converted from the charset of the file's own <meta> when iconv
// knows it, else from windows-1252. Reading stops at a NUL byte. A blank file
// gives an empty `html`. `from`, `to`, `subject` and `date` are always left
// empty (an HTML file has no header block) and `workFolder` is not used; they
// keep the shape of the message extraction for the caller.
// Throws std::system_error when the file cannot be opened or read, with every
// out text empty.
void PrepareHtmlFile(const std::filesystem::path& fileName,
                     const std::filesystem::path& workFolder, std::string& from,
                     std::string& to, std::string& subject, std::string& date,
                     std::string& html);

}  // namespace vellox
