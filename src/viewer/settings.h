#pragma once
// The viewer's settings file: section General, keys DesactiverHyperliens, Lang
// and ContenuDistant.

#include <string>
#include <string_view>

#include "viewer/viewer_state.h"

namespace vellox {

// "<program path>.ini" when that file exists, else
// <config>/Vellox/<program name without extension>.ini (which need not exist);
// "" when there is no config folder at all.
std::string SettingsFileName(std::string_view programPath);

// Reads LinksDisabled (DesactiverHyperliens, missing: true), Language (Lang,
// missing: "") and RemoteContentAllowed (ContenuDistant, missing: false) from
// state.SettingsFile, then sets WorkRoot to the per-user work root when it is
// empty. An unreadable file leaves the defaults; nothing is reported.
void LoadSettings(ViewerState& state);

// Writes the three keys, creating the file's folders; failures are ignored.
void SaveSettings(const ViewerState& state);

}  // namespace vellox
