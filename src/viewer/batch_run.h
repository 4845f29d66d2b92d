#pragma once
// A batch run: one message exported without a window, or every message of a
// folder tree or an mbox file.

#include "viewer/viewer_state.h"

namespace vellox {

// Runs the batch for a state whose Batch is set, removes the work folder,
// and returns the exit status. Whatever failed (the open, an attachment
// move, the log) is also told on stderr with the system's error text.
// FileName may name a folder, whose message stores are exported (see
// MessageBatch::FromFolder), or an mbox file (by its name, by its content
// when it is not named as a message file, or any file with Mbox set), whose
// messages are: each gets its record and its log account, and the run's
// status is the worst of theirs (see WorseStatus); standard error ends with
// what a folder left out and the counts, and shows a progress line while
// the run goes on (and while the folder is being listed) when it is a
// terminal.
int RunBatch(ViewerState& state);

}  // namespace vellox
