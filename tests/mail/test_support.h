/*
 * Gives a test a scratch folder under the system temp directory, deleted with its contents on
 * destruction, and reads files back whole in binary.
 */
#pragma once
// Helpers shared by the reader's tests.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vellox {

// A private temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/vellox-test-XXXXXX";
    // mkdtemp fills the XXXXXX in place, so the pattern's own writable buffer is passed.
    path_ = mkdtemp(pattern.data());
    // The trailing slash lets Write append a bare name.
    path_ += '/';
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + name, std::ios::binary) << bytes;
    return path_ + name;
  }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vellox
