/*
 * Finds the desktop entry that opens a MIME type, and the file of an entry, from the XDG folders.
 * DesktopFolders builds the list of config and data folders on each call, with the user's folder
 * first. FromLists reads the mimeapps.list sections in that order, and FromEntries scans the
 * .desktop files of the applications folders. Both accept an id only when EntryFile finds a
 * visible file for it. DesktopHandlerFor runs both for one type before it moves on to the next.
 */
#include "shared/desktop_handler.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "shared/ini_file.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is unset gives the same empty string as one set to nothing.
  return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> SplitOn(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The `<=` also handles the last piece; blank pieces are dropped, so "a;;b;" gives "a" and "b".
  while (start <= text.size()) {
    const size_t end = std::min(text.find(separator, start), text.size());
    const std::string_view part = Trim(text.substr(start, end - start));
    if (!part.empty()) parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// A folder from the environment, else its default under the home folder.
std::string HomeFolder(const char* variable, const char* underHome) {
  const std::string value = Env(variable);
  if (!value.empty()) return value;
  const std::string home = Env("HOME");
  // Without HOME the result is empty, and DesktopFolders skips an empty folder.
  return home.empty() ? std::string() : home + "/" + underHome;
}

std::vector<std::string> FolderList(const char* variable, const char* fallback) {
  std::vector<std::string> folders = SplitOn(Env(variable), ':');
  // A variable that is unset, or that holds only separators, gives the fallback list.
  return folders.empty() ? SplitOn(fallback, ':') : folders;
}

struct Folders {
  std::vector<std::string> MimeAppsLists;  // in the order they count
  std::vector<std::string> Applications;
};

Folders DesktopFolders() {
  Folders folders;
  std::vector<std::string> config{HomeFolder("XDG_CONFIG_HOME", ".config")};
  for (const std::string& dir : FolderList("XDG_CONFIG_DIRS", "/etc/xdg")) config.push_back(dir);
  std::vector<std::string> data{HomeFolder("XDG_DATA_HOME", ".local/share")};
  for (const std::string& dir : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
    data.push_back(dir);

  // Lists are ordered as user config, system config, then each data folder's
  // applications/mimeapps.list, and earlier lists win.
  for (const std::string& dir : config)
    if (!dir.empty()) folders.MimeAppsLists.push_back(dir + "/mimeapps.list");
  for (const std::string& dir : data) {
    if (dir.empty()) continue;
    folders.MimeAppsLists.push_back(dir + "/applications/mimeapps.list");
    folders.Applications.push_back(dir + "/applications");
  }
  return folders;
}

// The entry's file in the first applications folder that has it, when it is
// not hidden.
std::optional<fs::path> EntryFile(const Folders& folders, const std::string& id) {
  // An id holding "/" is never looked up, so the file stays directly in an applications folder.
  if (id.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& dir : folders.Applications) {
    const fs::path file = fs::path(dir) / id;
    std::error_code error;
    // A missing file, or one that cannot be read, sends the search on to the next folder.
    if (!fs::is_regular_file(file, error)) continue;
    const IniFile entry(file.string());
    // The first file found decides: if it is hidden, the entry counts as absent, even when a later
    // folder has a visible one.
    if (Trim(entry.ReadString("Desktop Entry", "Hidden")) == "true") return std::nullopt;
    return file;
  }
  return std::nullopt;
}

std::string FromLists(const Folders& folders, const std::string& type, const char* section) {
  for (const std::string& list : folders.MimeAppsLists) {
    const IniFile file(list);
    // The ids of one list are tried in their order, and the first with a visible file wins.
    for (const std::string& id : SplitOn(file.ReadString(section, type), ';'))
      if (EntryFile(folders, id)) return id;
  }
  return {};
}

std::string FromEntries(const Folders& folders, const std::string& type) {
  for (const std::string& dir : folders.Applications) {
    std::error_code error;
    // An error opening or advancing a folder, including a missing folder, ends the scan of that
    // folder only.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() != ".desktop") continue;
      const std::string id = it->path().filename().string();
      const IniFile entry(it->path().string());
      const std::vector<std::string> types =
          SplitOn(entry.ReadString("Desktop Entry", "MimeType"), ';');
      for (const std::string& listed : types) {
        // An earlier folder's entry of the same name hides this one.
        if (SameText(listed, type) && EntryFile(folders, id) == it->path()) return id;
      }
    }
  }
  return {};
}

}  // namespace

std::string DesktopHandlerFor(const std::vector<std::string>& types) {
  const Folders folders = DesktopFolders();
  for (const std::string& type : types) {
    // For one type, every list's Default Applications comes before any Added Associations, and
    // both come before the scan of the entries.
    for (const char* section : {"Default Applications", "Added Associations"})
      if (std::string id = FromLists(folders, type, section); !id.empty()) return id;
    if (std::string id = FromEntries(folders, type); !id.empty()) return id;
  }
  return {};
}

std::string DesktopEntryFile(const std::string& id) {
  const std::optional<fs::path> file = EntryFile(DesktopFolders(), id);
  return file ? file->string() : std::string();
}

}  // namespace vellox
