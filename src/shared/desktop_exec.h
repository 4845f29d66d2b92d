#pragma once
// Starting a desktop entry's program on a file, by the freedesktop.org rules
// for the Exec key: the words of its command line, with the file in place of
// its field code.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

// The program and arguments of an Exec value with `file` for %f, %F, %u or
// %U (one argument however the file is named; appended when the line has
// none of them). %c gives `name`, %k `entryFile`, %% a "%"; the other codes
// go. Empty when the value has no program (or an unclosed quote).
std::vector<std::string> ExecCommand(std::string_view exec, const std::string& file,
                                     const std::string& name = {},
                                     const std::string& entryFile = {});

// The command that opens the message file `file` in the person's mail
// program: the desktop's program for mailto: addresses, else its program for
// message/rfc822 files, when that is not `ownEntry` (this viewer's entry).
// Empty when there is none.
std::vector<std::string> MailProgramCommand(const std::string& file, const std::string& ownEntry);

}  // namespace vellox
