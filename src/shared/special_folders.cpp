/*
 * Turns environment variables and the password database into the folder paths the header lists.
 * AbsoluteEnv rejects unset or relative values. HomeFolder prefers $HOME and otherwise asks
 * getpwuid_r for the current user's entry. XdgFolder tries its variable first, then appends a
 * subfolder to the home folder. Every user-folder result has its final slashes removed by
 * WithoutFinalSlash, while GetTempDirectory instead makes sure its result ends with one.
 */
#include "shared/special_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vellox {
namespace {

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string WithoutFinalSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return WithoutFinalSlash(home);

  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it sets no limit; a 16384-byte buffer is used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return {};
  return WithoutFinalSlash(found->pw_dir);
}

std::string XdgFolder(const char* variable, const char* underHome) {
  std::string value = AbsoluteEnv(variable);
  if (!value.empty()) return WithoutFinalSlash(value);
  std::string home = HomeFolder();
  if (home.empty()) return {};
  // Avoids a double slash when home is the root: "/" gives "/.config", "/h" gives "/h/.config".
  if (home != "/") home += '/';
  return home + underHome;
}

}  // namespace

std::string GetTempDirectory() {
  std::string dir = AbsoluteEnv("TMPDIR");
  struct stat st {};
  // A TMPDIR that names no folder is not made: it would be made with this
  // user's rights where nobody expects a folder.
  if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) dir = "/tmp/";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string GetSpecialFolder(int csidl) {
  switch (csidl) {
    case CSIDL_APPDATA: return XdgFolder("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA: return XdgFolder("XDG_DATA_HOME", ".local/share");
    case CSIDL_PERSONAL: return XdgFolder("XDG_DOCUMENTS_DIR", "Documents");
    case CSIDL_DESKTOPDIRECTORY: return XdgFolder("XDG_DESKTOP_DIR", "Desktop");
    case CSIDL_PROFILE: return HomeFolder();
    default: return {};
  }
}

}  // namespace vellox
