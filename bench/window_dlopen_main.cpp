// vellox with the window in a module it loads, for comparison with the
// handing over to vellox-window that vellox does (bench/window_start.sh).
// Same start-up work as vellox: settings and command line first; a batch run
// never loads the module.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "viewer/start_up.h"

int main(int argc, char** argv) {
  const std::string self = vellox::ProgramPath();
  const std::vector<std::string> args(argv + 1, argv + argc);
  vellox::ViewerState state = vellox::StartUp(args, self);
  if (state.Batch) return vellox::RunBatch(state);

  const std::string module = self.substr(0, self.rfind('/') + 1) + "libvellox_window_module.so";
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "vellox-dlopen: %s\n", dlerror());
    return 2;
  }
  using Entry = int (*)(int, char**);
  const auto entry = reinterpret_cast<Entry>(dlsym(handle, "vellox_window_main"));
  if (entry == nullptr) return 2;
  // The window expects the viewer's path after its own name.
  std::vector<char*> windowArgv = {argv[0], const_cast<char*>(self.c_str())};
  for (int i = 1; i < argc; ++i) windowArgv.push_back(argv[i]);
  windowArgv.push_back(nullptr);
  return entry(static_cast<int>(windowArgv.size() - 1), windowArgv.data());
}
