/*
 * Entry point of the viewer. When `--dump`, a help option or `--version` is the only request, it
 * answers it directly; any other arguments go to StartUp, which chooses between a batch export
 * through RunBatch and an interactive run. An interactive run needs a display and a separate
 * window program, and ExecWindowProgram replaces this process with it. Every failure on that path
 * exits with kExitUsage and a hint on how to export without a window. Command-line errors also
 * print the short usage line and point to `--help`.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "mail/message.h"
#include "mail/stores/message_file.h"
#include "mail/structure_dump.h"
#include "shared/version_info.h"
#include "shared/work_root.h"
#include "viewer/batch_run.h"
#include "viewer/command_line.h"
#include "viewer/start_up.h"
#include "viewer/window_program.h"
#include "viewer/work_folder.h"

namespace {

// Prints what the reader makes of a message file. The reader's data files
// go to a work folder of this run, like those of an export.
int DumpMessage(const char* path) {
  // Exceptions from creating the work folder, reading the file or dumping it become one line on
  // standard error and exit status 1.
  try {
    const vellox::WorkFolder work =
        vellox::CreateWorkFolder(vellox::UserWorkRoot(), std::chrono::system_clock::now());
    // The destructor runs on every way out of the try block, so the work folder is removed both
    // after the dump is printed and after any exception thrown below.
    struct Remove {
      const std::string& folder;
      ~Remove() { vellox::RemoveWorkFolder(folder, vellox::kApplicationTitle); }
    } remove{work.Path()};
    vellox::FileSource source(path);
    // The reader puts its data files into this run's work folder, which the guard above removes
    // afterwards.
    const vellox::Message message = vellox::ReadMessageFile(source, {work.Path()});
    std::fputs(vellox::DumpMessageStructure(message).c_str(), stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vellox: %s: %s\n", path, e.what());
    return 1;
  }
}

// Kept apart from kHelp because a command-line error prints only these two lines; kHelp continues
// them with its third "or:" line.
constexpr const char* kUsageLine =
    "Usage: vellox [MESSAGE]\n"
    "  or:  vellox MESSAGE|FOLDER|MBOX /exportCSV=FILE|/exportJSON=FILE [OPTION]...\n";

constexpr const char* kHelp =
    "  or:  vellox --help | --version | --dump MESSAGE\n"
    "\n"
    "View stored e-mail messages (.eml, Outlook .msg) and HTML files, or export them\n"
    "without a window to CSV and JSON Lines.\n"
    "\n"
    "Without an /export option, MESSAGE (.eml, Outlook .msg, .htm, .html, .txt) opens in\n"
    "the window; a message file is told by its content, whatever its name. MESSAGE comes\n"
    "first. With any /export option it is exported without a window.\n"
    "\n"
    "Options:\n"
    "  /exportCSV=FILE   append one record per message to FILE (see CSV columns)\n"
    "  /exportJSON=FILE  append one JSON object per message to FILE, a line each\n"
    "                    (with or instead of /exportCSV=)\n"
    "  /exportPJ=FOLDER  put the attachments into FOLDER (\"name (1).ext\" when taken)\n"
    "  /exportLOG=FILE   append a dated account of the run to FILE\n"
    "  /threads=N        read messages on N threads (default: one per core); the\n"
    "                    records and attachment names are the same whatever N\n"
    "  /mbox             MESSAGE is an mbox file whatever its name and content\n"
    "  -h, --help, /?    print this help\n"
    "  --version         print the version\n"
    "  --dump MESSAGE    print the structure the reader finds in MESSAGE\n"
    "Option names ignore letter case; a later option of the same kind wins.\n"
    "\n"
    "Stores:\n"
    "  A FOLDER exports every message below it, at any depth, in the byte order of\n"
    "  the paths (then in file order inside an mbox file): .eml and .msg files,\n"
    "  files without an extension that start with header fields (MH), every file of\n"
    "  a Maildir's cur/ and new/ (tmp/ is left out), and mbox files: .mbox, .mbx,\n"
    "  and files that start with a \"From \" line (Thunderbird's folders, their\n"
    "  .msf indexes left out and their .sbd subfolders walked; Evolution's). Links\n"
    "  are not followed. An MBOX file, told by its name or its content, exports each\n"
    "  of its messages. Folders and files that cannot be read are refused, with\n"
    "  the reason; the run ends with what it left out and the counts.\n"
    "\n"
    "CSV columns:\n"
    "  Eight quoted fields separated by \";\", one record per message (UTF-8, CR LF):\n"
    "  From, To, Cc, Bcc, Subject, Date, Body, Attachments. Several addresses or\n"
    "  attachment names in one field are separated by \";\".\n"
    "\n"
    "JSON Lines:\n"
    "  One object per message: path, mbox_message, from, to, cc, bcc, reply_to\n"
    "  (arrays of {name, address}), subject, date (ISO 8601), message_id, body,\n"
    "  has_html, defects, attachments ({name, saved_as, size, sha256, content_type}).\n"
    "\n"
    "Examples:\n"
    "  vellox msg.eml /exportCSV=out.csv /exportPJ=pj /exportLOG=log.txt\n"
    "  vellox ~/Maildir /exportJSON=out.jsonl /exportPJ=pj /exportLOG=log.txt\n"
    "  vellox Inbox /mbox /exportCSV=out.csv /threads=2\n"
    "\n"
    "Exit status:\n"
    "  0  record written\n"
    "  1  message could not be opened (missing, unreadable, not a message)\n"
    "  2  usage error (an unknown option, a second message, a bad /threads= value),\n"
    "     or an interactive run without a display or in a build without a window\n"
    "  3  record not written (no /exportCSV= or /exportJSON= value, or an error)\n"
    "  4  record written, but some attachments could not be moved or the log could\n"
    "     not be written (the reasons are on standard error, and in the log)\n"
    "  A folder or an mbox file exits with the worst of its messages' statuses\n"
    "  (0, then 4, then 1, then 3).\n";

// Recognised only when it is the sole argument (see main); alongside other arguments it falls
// through to StartUp.
bool IsHelpOption(const char* argument) {
  return std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0 ||
         std::strcmp(argument, "/?") == 0;
}

// "vellox 0.1.0": the program's name and the package's version, as
// help2man and scripts read them.
int PrintVersion() {
  // An empty version prints "(unknown version)" and exits with status 1.
  const std::string version = vellox::GetVersionInfoValue("ProductVersion");
  std::printf("vellox %s\n", version.empty() ? "(unknown version)" : version.c_str());
  return version.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // These forms match only by exact argument count, so "--dump" with no file or extra arguments
  // goes to StartUp like any other argument.
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return DumpMessage(argv[2]);
  if (argc == 2 && IsHelpOption(argv[1])) {
    std::fputs(kUsageLine, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return PrintVersion();

  // The program name is left out; the same list goes to StartUp and, unchanged, to the window
  // program.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string programPath = vellox::ProgramPath();
  try {
    // A batch run returns here. An interactive run leaves the try block and continues below.
    vellox::ViewerState state = vellox::StartUp(args, programPath);
    if (state.Batch) return vellox::RunBatch(state);
  } catch (const vellox::CommandLineError& e) {
    std::fprintf(stderr, "vellox: %s\n%svellox --help tells more.\n", e.what(), kUsageLine);
    return vellox::kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vellox: %s\n", e.what());
    return vellox::kExitUsage;
  }
  constexpr const char* kBatchHint =
      "export without one: vellox MESSAGE /exportCSV=out.csv [/exportPJ=folder] "
      "[/exportLOG=log.txt]\n";
  // The display is checked before looking for the window program, so a build without a window, run
  // without a display, reports the missing display.
  if (!vellox::DisplayAvailable()) {
    std::fprintf(stderr, "vellox: no display to open a window on (DISPLAY and WAYLAND_DISPLAY "
                         "are not set); %s", kBatchHint);
    return vellox::kExitUsage;
  }
  const std::string window = vellox::WindowProgramPath(programPath);
  if (window.empty()) {
    std::fprintf(stderr, "vellox: this build has no window; %s", kBatchHint);
    return vellox::kExitUsage;
  }
  // Reaching the next line means the process was not replaced. errno still holds the reason,
  // because nothing runs in between.
  vellox::ExecWindowProgram(window, programPath, args);
  std::fprintf(stderr, "vellox: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
  return vellox::kExitUsage;
}
