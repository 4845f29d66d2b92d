#include "viewer/command_line.h"

#include <sys/stat.h>

#include <string_view>

#include "shared/text_util.h"

namespace vellox {
namespace {

std::string OptionValue(std::string_view argument) {
  const size_t equals = argument.find('=');
  if (equals != std::string_view::npos) argument.remove_prefix(equals + 1);
  return std::string(Trim(argument));
}

std::string_view OptionName(std::string_view argument) {
  return argument.substr(0, argument.find('='));
}

// Reads a known option into `line`; false when the argument is none.
bool ReadOption(std::string_view argument, CommandLine& line) {
  const std::string_view name = OptionName(argument);
  // Modifiers of a batch run: alone, they make none.
  if (SameText(name, "/threads")) {
    line.Threads = OptionValue(argument);
    return true;
  }
  if (SameText(name, "/mbox")) {
    line.Mbox = true;
    return true;
  }
  std::string* target = nullptr;
  if (SameText(name, "/exportCSV"))
    target = &line.ExportCsv;
  else if (SameText(name, "/exportPJ"))
    target = &line.ExportAttachmentFolder;
  else if (SameText(name, "/exportLOG"))
    target = &line.ExportLog;
  else if (SameText(name, "/exportJSON"))
    target = &line.ExportJson;
  if (target == nullptr) return false;
  *target = OptionValue(argument);
  line.Batch = true;
  return true;
}

// "-x", "--x", or "/word" with no other "/" before its "=" that names no
// file: meant as an option. A path ("/home/me/b.eml", "b.eml", "/srv") is
// meant as a file.
bool LooksLikeOption(const std::string& argument) {
  if (argument.starts_with('-')) return true;
  struct stat st {};
  return argument.starts_with('/') &&
         OptionName(argument).find('/', 1) == std::string_view::npos &&
         stat(argument.c_str(), &st) != 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  line.FileName = args.front();
  if (LooksLikeOption(line.FileName) && !ReadOption(line.FileName, line))
    throw CommandLineError("unknown option \"" + line.FileName + "\"");
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& argument = args[i];
    if (ReadOption(argument, line)) continue;
    if (LooksLikeOption(argument)) throw CommandLineError("unknown option \"" + argument + "\"");
    throw CommandLineError("a second message \"" + argument + "\": give one message, folder or mbox file");
  }
  return line;
}

}  // namespace vellox
