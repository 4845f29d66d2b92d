#pragma once
// The line a terminal shows while a run over many messages goes on.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vellox {

// "4,826": the digits in groups of three.
std::string GroupedCount(std::uint64_t count);

// The progress line, at most `width` - 1 columns so that it never wraps:
// "[#####-----] 1,234/4,826 messages  412/s  0:08 left". The rate and the
// time left come once something is done; the bar goes first when the line
// is too narrow for it.
std::string ProgressText(std::uint64_t done, std::uint64_t total,
                         std::chrono::steady_clock::duration elapsed, size_t width);

// Draws the progress line over itself on a terminal, at most ten times a
// second; draws nothing anywhere else (a pipe, a file), whose reader would
// get every drawing.
class ProgressBar {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `terminal`: whether `fd` is one (isatty); the time starts now.
  ProgressBar(int fd, bool terminal, Clock clock = std::chrono::steady_clock::now);

  // Draws the first time, then when the last drawing is at least 100 ms old.
  void Update(std::uint64_t done, std::uint64_t total);

  // Erases the line when it is shown, so that other text can take its place;
  // the next Update that draws puts it back.
  void Clear();

 private:
  int fd_;
  bool terminal_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::optional<std::chrono::steady_clock::time_point> lastDraw_;
  bool shown_ = false;
};

}  // namespace vellox
