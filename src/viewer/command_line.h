#pragma once
// The viewer's command line: the file to open, then the batch options.

#include <string>
#include <vector>

namespace vellox {

struct CommandLine {
  std::string FileName;   // the first argument, whatever it holds
  std::string ExportCsv;  // /exportCSV=
  std::string ExportAttachmentFolder;   // /exportPJ=
  std::string ExportLog;  // /exportLOG=
  bool Batch = false;     // at least one batch option was given
  std::string Threads;    // /threads=, as written ("" when not given)
  bool Mbox = false;      // /mbox: the file is an mbox file whatever its name
};

// `args` excludes the program name. Every argument, the first included, is
// checked for an option prefix ignoring ASCII case; the value is what follows
// the first "=" (the whole argument when there is none), trimmed of spaces and
// control characters. A later option of the same kind wins.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace vellox
