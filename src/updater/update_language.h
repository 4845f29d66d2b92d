#pragma once
// The language file of the updater's texts, chosen as the viewer beside it
// chooses its own: the language of the viewer's settings (Lang=), else the
// user's locale, else English, among the Lang folder's files.

#include <string>

namespace vellox {

// "" when the folder holds no language file at all.
std::string UpdaterLanguageFile(const std::string& updaterFile);

}  // namespace vellox
