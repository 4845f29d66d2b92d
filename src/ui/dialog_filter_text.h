#pragma once
// File-dialog filters are written "label|patterns|label|patterns" (the form
// the export and open commands share with FilterExtension); Qt dialogs want
// "label (patterns);;label (patterns)".

#include <QString>

#include <string_view>

namespace vellox {

// Each label loses any "(...)" of its own and shows the patterns it really
// filters with, blank-separated; "*.*" becomes "*" so that names without an
// extension are listed too.
QString qtDialogFilter(std::string_view filter);

}  // namespace vellox
