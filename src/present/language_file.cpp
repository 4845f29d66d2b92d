/*
 * Finds a language file and reads its interface texts. ChooseLanguageFile tries the candidate
 * names under each folder through FindFileIgnoringCase, and ReadLanguageFile looks each known text
 * up in the file it found. FoldCase is what makes the name comparison ignore letter case.
 */
#include "present/language_file.h"

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "mail/utf8_text.h"
#include "shared/file_status.h"
#include "shared/ini_file.h"

namespace vellox {
namespace {

// Folds ASCII letters and the Latin-1 capitals (UTF-8 C3 80..C3 9E, but not
// the multiplication sign) to lower case: enough for the language names
// people give their files ("Français", "Deutsch").
std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (size_t i = 0; i < folded.size(); ++i) {
    const auto c = static_cast<unsigned char>(folded[i]);
    if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < folded.size()) {
      const auto next = static_cast<unsigned char>(folded[i + 1]);
      // Adding 0x20 to the second byte of a Latin-1 capital gives its small letter, for example C3
      // 89 becomes C3 A9.
      if (next >= 0x80 && next <= 0x9E && next != 0x97)
        folded[i + 1] = static_cast<char>(next + 0x20);
      // The second byte is skipped even when unchanged, so it is never tested as a first byte.
      ++i;
    }
  }
  return folded;
}

// The path of the entry of `folder` whose name equals `name` ignoring case;
// an exact match wins. "" when there is none.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
  // Trying the exact name first spares the directory scan, and it makes an exact match beat a
  // folded one.
  if (IsRegularFile(folder + name)) return folder + name;
  // The deleter closes the directory on every return.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return {};
  const std::string wanted = FoldCase(name);
  while (const dirent* entry = readdir(dir.get())) {
    const std::string candidate = folder + entry->d_name;
    // Among several names that fold alike, the one readdir gives first is taken, and its order is
    // not fixed.
    if (FoldCase(entry->d_name) == wanted && IsRegularFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace

std::string LanguageHome(const std::string& programFolder, const std::string& installedDataFolder) {
  // An empty program folder would test "/Lang" at the root, so it falls to the installed folder at
  // once.
  if (!programFolder.empty() && IsDirectory(programFolder + "/Lang")) return programFolder;
  return installedDataFolder;
}

std::string ChooseLanguageFile(const std::string& home, std::string_view language,
                               std::string_view abbreviation) {
  const std::string names[] = {std::string(language) + ".lng",
                               std::string(abbreviation) + ".lng", "eng.lng"};
  // Every name is tried in Lang/ before any in home/, so Lang/eng.lng beats a Deutsch.lng in home.
  for (const std::string& folder : {home + "/Lang/", home + "/"})
    for (const std::string& name : names)
      if (std::string path = FindFileIgnoringCase(folder, name); !path.empty()) return path;
  return {};
}

InterfaceStrings ReadLanguageFile(const std::string& path) {
  InterfaceStrings strings;
  if (path.empty()) return strings;
  std::ifstream in(path, std::ios::binary);
  // The encoding is judged once over the whole file, so every value is converted alike.
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  const bool utf8 = IsValidUtf8(bytes);
  const IniFile file(path);
  for (size_t i = 0; i < kUiTextCount; ++i) {
    const UiTextEntry& entry = UiTextTable()[i];
    const std::string value = file.ReadString(entry.Section, entry.Key);
    if (value.empty()) continue;
    strings.Set(static_cast<UiText>(i), ExpandLineBreaks(utf8 ? value : Windows1252ToUtf8(value)));
  }
  return strings;
}

InterfaceStrings LoadLanguage(const std::string& home, std::string_view language,
                              std::string_view abbreviation) {
  return ReadLanguageFile(ChooseLanguageFile(home, language, abbreviation));
}

std::string ExpandLineBreaks(std::string_view text) {
  std::string expanded;
  expanded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has no "n" after it and is copied unchanged.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      expanded += '\n';
      ++i;
    } else {
      expanded += text[i];
    }
  }
  return expanded;
}

}  // namespace vellox
