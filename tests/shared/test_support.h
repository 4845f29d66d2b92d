/*
 * TempFolder makes a unique folder under the system temporary path with mkdtemp, and removes it
 * with all its contents when destroyed. ScopedEnv records a variable's previous value and puts it
 * back when destroyed. WriteFile and ReadFile move whole files as raw bytes, so CR and BOM bytes
 * reach the tests unchanged.
 */
#pragma once
// Temporary folders and environment changes that undo themselves.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace vellox::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellox-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, which is why the pattern is a writable string. A
    // failure throws, so a test never runs without its folder.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Not copyable, so only one object ever removes a given folder.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);  // does not follow links
  }

  const std::string& Path() const { return path_; }
  // Joins with a plain "/", so a name may include subfolders, as in config/Vellox/vellox.ini.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets (or with nullopt, unsets) an environment variable until destroyed.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer returned by getenv need not
    // stay valid after the environment changes.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    // A variable that was unset before is unset again, rather than left set to an empty string.
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  // A failure to open the file is not reported. ReadFile of a missing file likewise returns an
  // empty string.
  out << content;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace vellox::testing
