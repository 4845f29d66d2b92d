#pragma once
// Writing and copying a file's bytes. Copies let the kernel copy (or share)
// the blocks with copy_file_range where the file systems allow it; plain
// reads and writes take over where they do not.

#include <string>
#include <string_view>

namespace vellox {

// Writes all of `data`, going on after short writes and interruptions.
bool WriteAll(int fd, std::string_view data);

// Copies from the current offset of `from` to the end, into `to`.
bool CopyFileContents(int from, int to);

// Copies the file `from` to `to`, creating or truncating `to`; a new file
// gets 0666 less the umask, whatever the mode of `from`.
bool CopyFileBytes(const std::string& from, const std::string& to);

}  // namespace vellox
