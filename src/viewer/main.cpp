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
#include "viewer/start_up.h"
#include "viewer/window_program.h"
#include "viewer/work_folder.h"

namespace {

// Prints what the reader makes of a message file. The reader's data files
// go to a work folder of this run, like those of an export.
int DumpMessage(const char* path) {
  try {
    const vellox::WorkFolder work =
        vellox::CreateWorkFolder(vellox::UserWorkRoot(), std::chrono::system_clock::now());
    struct Remove {
      const std::string& folder;
      ~Remove() { vellox::RemoveWorkFolder(folder, vellox::kApplicationTitle); }
    } remove{work.Path()};
    vellox::FileSource source(path);
    const vellox::Message message = vellox::ReadMessageFile(source, {work.Path()});
    std::fputs(vellox::DumpMessageStructure(message).c_str(), stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vellox: %s: %s\n", path, e.what());
    return 1;
  }
}

constexpr const char* kUsage =
    "usage: vellox [MESSAGE] [/exportCSV=FILE] [/exportPJ=FOLDER] [/exportLOG=FILE]\n"
    "              [/threads=N] [/mbox]\n"
    "       vellox --help | --version | --dump MESSAGE\n"
    "\n"
    "Without /export options MESSAGE (.eml, Outlook .msg, .htm, .html, .txt) opens in the\n"
    "window; a message file is told by its content, whatever its name.\n"
    "MESSAGE comes first. With any /export option the message is exported without a window:\n"
    "  /exportCSV=FILE   append one record (8 quoted fields separated by \";\") to FILE\n"
    "  /exportPJ=FOLDER  copy the attachments into FOLDER (\"name (1).ext\" when taken)\n"
    "  /exportLOG=FILE   append a dated account of the run to FILE\n"
    "Option names ignore letter case; a later option of the same kind wins.\n"
    "\n"
    "MESSAGE may also be a FOLDER: every message file below it (.eml, .msg, and files\n"
    "without an extension that start with header fields or are Outlook items; links are\n"
    "not followed) is exported, one record each, in the byte order of their paths; or an\n"
    "MBOX file (.mbox, .mbx): each of its messages is exported, in file order.\n"
    "  /threads=N        read messages on N threads (default: one per core); the\n"
    "                    records and attachment names are the same whatever N\n"
    "  /mbox             MESSAGE is an mbox file whatever its name\n"
    "A terminal shows a progress line; standard error ends with the counts.\n"
    "\n"
    "Examples:\n"
    "  vellox msg.eml /exportCSV=out.csv /exportPJ=pj /exportLOG=log.txt\n"
    "  vellox ~/saved-mail /exportCSV=out.csv /exportPJ=pj /exportLOG=log.txt\n"
    "  vellox Inbox /mbox /exportCSV=out.csv /threads=2\n"
    "\n"
    "Exit status of an export: 0 record written, 1 message could not be opened,\n"
    "3 CSV record not written (no /exportCSV= value, or an error: see the log),\n"
    "4 record written, but some attachments could not be moved or the log could not\n"
    "  be written (the reasons are on standard error, and in the log when it was written).\n"
    "A folder or an mbox file exits with the worst of its messages' statuses\n"
    "(0, then 4, then 1, then 3).\n"
    "2: usage errors, and an interactive run without a display or in a build without a window.\n";

int PrintVersion() {
  std::string product = vellox::GetVersionInfoValue("ProductName");
  if (product.empty()) product = vellox::kApplicationTitle;
  const std::string version = vellox::GetVersionInfoValue("FileVersion");
  std::printf("%s %s\n", product.c_str(), version.empty() ? "(unknown version)" : version.c_str());
  return version.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return DumpMessage(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return PrintVersion();

  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string programPath = vellox::ProgramPath();
  try {
    vellox::ViewerState state = vellox::StartUp(args, programPath);
    if (state.Batch) return vellox::RunBatch(state);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vellox: %s\n", e.what());
    return vellox::kExitUsage;
  }
  constexpr const char* kBatchHint =
      "export without one: vellox MESSAGE /exportCSV=out.csv [/exportPJ=folder] "
      "[/exportLOG=log.txt]\n";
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
  vellox::ExecWindowProgram(window, programPath, args);
  std::fprintf(stderr, "vellox: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
  return vellox::kExitUsage;
}
