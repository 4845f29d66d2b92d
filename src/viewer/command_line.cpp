#include "viewer/command_line.h"

#include <string_view>

#include "shared/text_util.h"

namespace vellox {
namespace {

std::string OptionValue(std::string_view argument) {
  const size_t equals = argument.find('=');
  if (equals != std::string_view::npos) argument.remove_prefix(equals + 1);
  return std::string(Trim(argument));
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  line.FileName = args.front();
  for (const std::string& argument : args) {
    // Modifiers of a batch run: alone, they make none.
    if (StartsText(argument, "/threads")) {
      line.Threads = OptionValue(argument);
      continue;
    }
    if (StartsText(argument, "/mbox")) {
      line.Mbox = true;
      continue;
    }
    std::string* target = nullptr;
    if (StartsText(argument, "/exportCSV"))
      target = &line.ExportCsv;
    else if (StartsText(argument, "/exportPJ"))
      target = &line.ExportAttachmentFolder;
    else if (StartsText(argument, "/exportLOG"))
      target = &line.ExportLog;
    if (target == nullptr) continue;
    *target = OptionValue(argument);
    line.Batch = true;
  }
  return line;
}

}  // namespace vellox
