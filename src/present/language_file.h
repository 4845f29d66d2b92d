#pragma once
// Language files (.lng): INI files with the sections Main, About and Param,
// whose five-digit keys give the interface texts. They are looked up by the
// configured language name, then the user's locale abbreviation, then "eng",
// first in <home>/Lang/ and then in <home>/ itself. Names are matched without
// regard to letter case, so "Deutsch.lng" serves the language "deutsch".

#include <string>
#include <string_view>

#include "present/interface_strings.h"

namespace vellox {

// The folder the lookup starts from: the program's own folder when a "Lang"
// folder is beside the program (a build tree, a portable copy), else the
// installed data folder. Both given without a final "/".
std::string LanguageHome(const std::string& programFolder, const std::string& installedDataFolder);

// The file the texts come from, or "" when none of the candidates exists.
// An empty language name looks for a file named ".lng" first, as the rule
// gives; such a file rarely exists, so the abbreviation decides.
std::string ChooseLanguageFile(const std::string& home, std::string_view language,
                               std::string_view abbreviation);

// Every text of the file that is present and not empty, the default for the
// others. The file is UTF-8, or windows-1252 when its bytes are not valid
// UTF-8 (older files). A missing or unreadable file gives the defaults.
InterfaceStrings ReadLanguageFile(const std::string& path);

// ChooseLanguageFile, then ReadLanguageFile. Never throws for a missing file.
InterfaceStrings LoadLanguage(const std::string& home, std::string_view language,
                              std::string_view abbreviation);

// Every backslash followed by a lower-case "n" becomes a line break ("\n",
// the platform's own); "\N" stays as it is.
std::string ExpandLineBreaks(std::string_view text);

}  // namespace vellox
