#pragma once
// Creating the file an attachment lands in without ever touching a file
// that is already there.

#include <string>
#include <string_view>

namespace vellox {

// Creates a new empty file in `folder` (ending with "/") named `name`, or
// when that is taken "stem (1).ext", "stem (2).ext", ... (each cut to fit
// the longest file name), and returns its path. The file is created
// exclusively, so neither an existing file nor a planted link is opened.
// Throws MailError("Error saving attachment.") when no file can be made.
std::string CreateFreeFile(const std::string& folder, std::string_view name);

}  // namespace vellox
