#pragma once
// Where the programs keep their files: the temporary folder and the user's
// folders, named by the shell's CSIDL numbers the callers already use.

#include <string>

namespace vellox {

// Folder numbers understood by GetSpecialFolder (the shell's CSIDL values).
inline constexpr int CSIDL_PERSONAL = 0x05;       // documents
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
inline constexpr int CSIDL_APPDATA = 0x1A;        // per-user settings
inline constexpr int CSIDL_LOCAL_APPDATA = 0x1C;  // per-user data
inline constexpr int CSIDL_PROFILE = 0x28;        // home folder

// $TMPDIR when it is set, absolute and names a folder, else "/tmp/"; always
// ends with "/".
std::string GetTempDirectory();

// The folder for a CSIDL number, without a final "/":
//   CSIDL_APPDATA          $XDG_CONFIG_HOME, else $HOME/.config
//   CSIDL_LOCAL_APPDATA    $XDG_DATA_HOME, else $HOME/.local/share
//   CSIDL_PERSONAL         $XDG_DOCUMENTS_DIR, else $HOME/Documents
//   CSIDL_DESKTOPDIRECTORY $XDG_DESKTOP_DIR, else $HOME/Desktop
//   CSIDL_PROFILE          $HOME
// Relative XDG values are ignored, as the XDG base directory rules ask. $HOME
// falls back to the password database. An unknown number, or no home folder
// at all, gives "".
std::string GetSpecialFolder(int csidl);

}  // namespace vellox
