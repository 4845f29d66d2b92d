#pragma once
// One published file of the control file and the rules it must meet before
// anything is downloaded for it.

#include <optional>
#include <string>
#include <string_view>

namespace vellox {

struct UpdateEntry {
  std::string description;  // descr: named in the messages
  std::string url;
  std::string subFolder;    // rep: below the updater's folder, "" for the folder itself
  std::string sha256;       // digest the download must have
  long long size = -1;      // bytes the download must have; -1 when the control file gives none
};

// The "size" value of a file section: decimal digits only, else -1.
long long ParseFileSize(std::string_view text);

// The name the file gets on disk: what follows the URL's last "/", "\" or ":".
std::string LocalFileName(std::string_view url);

// The address as requested: each blank becomes "%20", nothing else changes.
std::string RequestUrl(std::string_view url);

// True for an address the updater may fetch: https, or http when allowed.
bool IsAllowedAddress(std::string_view url, bool allowHttp);

// The sub-folder as a relative path with "/" separators and no final "/"
// ("" for the updater's folder); nullopt when it is absolute or climbs out
// with "..". "\" separates folders as "/" does.
std::optional<std::string> SafeSubFolder(std::string_view rep);

// Why an entry must not be downloaded or installed (a French clause that
// follows "refusé : "); nullopt when it may.
std::optional<std::string> RefusalReason(const UpdateEntry& entry, bool allowHttp);

}  // namespace vellox
