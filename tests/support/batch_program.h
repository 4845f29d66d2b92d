#pragma once
// Runs the built program the way scripts do: no display, its own config and
// temporary folders; the output goes to files in the test's folder.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

extern char** environ;

namespace vellox::testing {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

struct SpawnOptions {
  std::string Cwd;
  // A program the run goes through, with its arguments (setpriv ...).
  std::vector<std::string> Prefix;
  // Standard error to this descriptor (a terminal, say) rather than to a file.
  int StderrFd = -1;
};

class BatchProgramTest : public ::testing::Test {
 protected:
  // Starts the program without waiting; the output goes to files in `dir`.
  pid_t Start(const std::vector<std::string>& args, int tag, const SpawnOptions& options = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
          entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0)
        continue;
      env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + (dir / "config"));
    env.push_back("TMPDIR=" + (dir / "tmp"));
    mkdir((dir / "tmp").c_str(), 0700);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = options.Prefix;
    argStrings.push_back(VELLOX_EXE);
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = dir / ("out" + std::to_string(tag));
    const std::string err = dir / ("err" + std::to_string(tag));
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (options.StderrFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, options.StderrFd, 2);
    else
      posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    if (!options.Cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.Cwd.c_str());
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
  }

  ProgramRun Finish(pid_t pid, int tag) {
    ProgramRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      run.status = WEXITSTATUS(status);
    run.out = ReadFile(dir / ("out" + std::to_string(tag)));
    run.err = ReadFile(dir / ("err" + std::to_string(tag)));
    return run;
  }

  ProgramRun Vellox(const std::vector<std::string>& args, const SpawnOptions& options = {}) {
    return Finish(Start(args, 0, options), 0);
  }
  ProgramRun Vellox(const std::vector<std::string>& args, const std::string& cwd) {
    SpawnOptions options;
    options.Cwd = cwd;
    return Vellox(args, options);
  }

  // The prefix that runs the program as a user for whom a file of mode 0 is
  // unreadable: nobody (the test's folder becomes theirs) when the tests run
  // as root, who reads every file; no prefix otherwise.
  std::vector<std::string> AsUserWhoCannotReadEverything() {
    if (geteuid() != 0) return {};
    constexpr unsigned kNobody = 65534;
    mkdir((dir / "tmp").c_str(), 0700);  // theirs too
    std::error_code ignored;
    std::vector<std::string> paths = {dir.Path()};
    for (auto it = std::filesystem::recursive_directory_iterator(dir.Path(), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      paths.push_back(it->path());
    for (const std::string& path : paths)
      if (lchown(path.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "cannot give " << path;
    return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }

  TempDir dir;
};

}  // namespace vellox::testing
