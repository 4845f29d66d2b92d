#include <cstdio>
#include <cstring>
#include <exception>

#include "mail/message.h"
#include "mail/message_file_source.h"
#include "mail/structure_dump.h"

namespace {

// Prints what the reader makes of a message file.
int DumpMessage(const char* path) {
  try {
    vellox::MessageFileSource source(path);
    vellox::TIdMessage message;
    message.LoadFromMessageStream(source);
    std::fputs(vellox::DumpMessageStructure(message).c_str(), stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vellox: %s: %s\n", path, e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) return DumpMessage(argv[2]);
  std::fprintf(stderr, "usage: vellox --dump MESSAGE\n");
  return 2;
}
