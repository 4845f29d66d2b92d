#pragma once
// Copying a file's bytes: the kernel copies (or shares) the blocks with
// copy_file_range where the file systems allow it, plain reads and writes
// take over where they do not.

#include <string>

namespace vellox {

// Copies from the current offset of `from` to the end, into `to`.
bool CopyFileContents(int from, int to);

// Copies the file `from` to `to`, creating or truncating `to`.
bool CopyFileBytes(const std::string& from, const std::string& to);

}  // namespace vellox
