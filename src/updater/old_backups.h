#pragma once
// Backups an installation leaves: installed files that were running, kept
// under their name followed by the 15-digit time stamp of that installation.

#include <string>
#include <string_view>

namespace vellox {

// A name that ends in 15 digits after at least one other character.
bool IsBackupName(std::string_view name);

// Deletes the backups among the folder's own files (not those of its
// sub-folders); failures are ignored. Returns how many went.
int PurgeOldBackups(const std::string& folder);

}  // namespace vellox
