#pragma once
// The line a terminal shows while a run over many messages goes on.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace vellox {

// "4,826": the digits in groups of three.
std::string GroupedCount(std::uint64_t count);

// The progress line, at most `width` - 1 columns so that it never wraps:
// "[#####-----] 1,234/4,826 messages  412/s  0:08 left". The bar has the
// same width on every drawing whatever the counts; the rate and the time
// left come when `perSecond` is known; the bar goes first when the line is
// too narrow for it, then the rate.
std::string ProgressText(std::uint64_t done, std::uint64_t total,
                         std::optional<double> perSecond, size_t width);

// The line while a folder tree is being listed: "listing: 12,345 files".
std::string ListingText(std::uint64_t files, size_t width);

// Draws the progress line over itself on a terminal, at most ten times a
// second; draws nothing anywhere else (a pipe, a file), whose reader would
// get every drawing.
class ProgressBar {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `terminal`: whether `fd` is one (isatty); the run's time starts at the
  // first Update.
  ProgressBar(int fd, bool terminal, Clock clock = std::chrono::steady_clock::now);

  // Draws the first time, then when the last drawing is at least 100 ms old.
  // The rate is that of the last few seconds, once a second has gone by.
  void Update(std::uint64_t done, std::uint64_t total);

  // Draws the listing line as Update draws the progress line; the time of
  // the run starts again at the first Update.
  void Listing(std::uint64_t files);

  // Erases the line when it is shown, so that other text can take its place;
  // the next Update that draws puts it back.
  void Clear();

 private:
  int fd_;
  bool terminal_;
  Clock clock_;
  bool Due(std::chrono::steady_clock::time_point now);
  void Draw(const std::string& text);

  struct Sample {
    std::chrono::steady_clock::time_point When;
    std::uint64_t Done = 0;
  };

  std::optional<std::chrono::steady_clock::time_point> start_;  // of the first Update
  std::deque<Sample> samples_;  // the counts drawn in the last few seconds
  std::optional<std::chrono::steady_clock::time_point> lastDraw_;
  bool shown_ = false;
};

}  // namespace vellox
