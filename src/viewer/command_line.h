#pragma once
// The viewer's command line: the file to open, then the batch options.

#include <stdexcept>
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
  std::string ExportJson;  // /exportJSON=
};

// An argument the command line has no place for; its text names it.
class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options' names as --help lists them.
inline constexpr const char* kOptionNames[] = {"/exportCSV", "/exportPJ", "/exportLOG",
                                               "/exportJSON", "/threads", "/mbox"};

// `args` excludes the program name. The first argument is the file; it is
// also read as an option when it is one. Every later argument must be an
// option, its name (up to the first "=") one of kOptionNames, ignoring
// ASCII case; the value is what follows the first "=" (the whole argument
// when there is none), trimmed of spaces and control characters. A later
// option of the same kind wins. Throws CommandLineError for an unknown
// option ("-x", "/exportCVS=...") and for a second file.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace vellox
