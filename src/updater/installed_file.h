#pragma once
// Putting one verified download in place of an installed file.

#include <functional>
#include <string>

namespace vellox {

enum class InstallOutcome {
  Replaced,            // the target now holds the new bytes
  ReplacedWithBackup,  // ... and the running file was kept under its backup name
  KeptRunningFile,     // the target is running and was not to be moved aside
  Failed,              // nothing changed
};

// The target is never half-written: the bytes go to a hidden file in the
// target's folder, which is then renamed over the target in one step. A
// target that is a running program cannot be opened for writing; like a
// locked file it is first moved aside under its backup name (its name
// followed by `stamp`), when `mayMoveRunningFile` agrees. An existing target
// keeps its permissions; a new one is executable when it is a program.
InstallOutcome InstallFile(const std::string& source, const std::string& target,
                           const std::string& stamp, const std::function<bool()>& mayMoveRunningFile);

// True when the file is the image of a running program (writing it fails with
// ETXTBSY).
bool IsRunningProgramFile(const std::string& path);

}  // namespace vellox
