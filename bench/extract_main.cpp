// The project's side of bench/extract.sh: extracts one message into a folder
// (attachments, inline images, and the HTML and plain texts as files), the
// same work the peers do.
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "present/extract_message.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vellox-extract MESSAGE OUTDIR\n");
    return 2;
  }
  std::string folder = argv[2];
  if (folder.back() != '/') folder += '/';
  if (mkdir(folder.c_str(), 0700) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  try {
    const vellox::ExtractedMessage out = vellox::ExtractMessage(argv[1], folder);
    std::ofstream(folder + "body.html", std::ios::binary) << out.Html;
    std::ofstream(folder + "body.txt", std::ios::binary) << out.Plain;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vellox-extract: %s\n", e.what());
    return 1;
  }
  return 0;
}
