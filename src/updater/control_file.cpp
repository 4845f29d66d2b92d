/*
 * Reads the update control file into a PublishedUpdate. An update is offered only when the file
 * names this program and publishes a newer version than the installed one; then one entry is
 * collected for each numbered file section. The version shown is never lower than the installed
 * one.
 */
#include "updater/control_file.h"

#include "shared/ini_file.h"
#include "shared/text_util.h"
#include "shared/version_numbers.h"

namespace vellox {
namespace {

VersionNumber VersionOf(std::string_view text) {
  VersionNumber version;
  ParseVersion(text, version);
  return version;
}

}  // namespace

PublishedUpdate ReadControlFile(std::string_view text, std::string_view programFile,
                                std::string_view installedVersion) {
  PublishedUpdate update;
  // Empty text yields the default result, read from nothing.
  if (text.empty()) return update;
  const IniFile control = IniFile::FromText(text);
  update.shownVersion = control.ReadString("update", "newversion", "0.0.0.0");
  const VersionNumber installed = VersionOf(installedVersion);
  const VersionNumber published = VersionOf(update.shownVersion);

  if (SameText(control.ReadString("update", "localversion"), programFile) &&
      CompareVersions(installed, published) < 0) {
    update.offered = true;
    // Sections beyond those the file holds would all be empty: the count is
    // bounded by them, so a huge count cannot keep the window busy.
    const long long count = std::min<long long>(
        control.ReadInteger("files", "count", 0),
        static_cast<long long>(control.ReadSectionNames().size()));
    // Sections are named file1 to fileN: a count of 3 reads file1, file2 and file3.
    for (long long i = 1; i <= count; ++i) {
      const std::string section = "file" + std::to_string(i);
      update.entries.push_back({control.ReadString(section, "descr"), control.ReadString(section, "url"),
                                control.ReadString(section, "rep"), control.ReadString(section, "sha256"),
                                ParseFileSize(control.ReadString(section, "size"))});
    }
  }
  // When the installed version is newer than the published one, the installed version is shown
  // instead.
  if (CompareVersions(installed, published) > 0) update.shownVersion = std::string(installedVersion);
  return update;
}

}  // namespace vellox
