#include "viewer/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "shared/file_copy.h"

namespace vellox {
namespace {

using std::chrono::steady_clock;

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr size_t kDefaultWidth = 80;
constexpr size_t kBarWidth = 20;  // inside its brackets
// The rate is that of this last stretch of the run (the first messages
// of a run are often faster or slower than the rest), and comes only once
// the run is this old.
constexpr auto kRateWindow = std::chrono::seconds(5);
constexpr auto kFirstRate = std::chrono::seconds(1);

size_t TerminalWidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultWidth;
}

// "0:08", "12:34", "3:04:05".
std::string Duration(std::uint64_t seconds) {
  char text[32];
  const std::uint64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0)
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(m), static_cast<unsigned long long>(s));
  else
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(m),
                  static_cast<unsigned long long>(s));
  return text;
}

}  // namespace

std::string GroupedCount(std::uint64_t count) {
  std::string digits = std::to_string(count);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string ProgressText(std::uint64_t done, std::uint64_t total,
                         std::optional<double> perSecond, size_t width) {
  const std::string counts = GroupedCount(done) + "/" + GroupedCount(total) + " messages";
  std::string rate, left;
  if (perSecond && *perSecond > 0) {
    char text[32];
    if (*perSecond < 10)
      std::snprintf(text, sizeof text, "  %.1f/s", *perSecond);
    else
      std::snprintf(text, sizeof text, "  %s/s",
                    GroupedCount(static_cast<std::uint64_t>(*perSecond + 0.5)).c_str());
    rate = text;
    const double secondsLeft = static_cast<double>(total - std::min(done, total)) / *perSecond;
    left = "  " + Duration(static_cast<std::uint64_t>(secondsLeft + 0.999)) + " left";
  }
  // What does not fit goes: the bar, then the rate, then the time left.
  const size_t room = width > 0 ? width - 1 : 0;
  const std::string text = counts + rate + left;
  if (text.size() + 3 + kBarWidth <= room) {
    const size_t filled =
        total == 0 ? kBarWidth : static_cast<size_t>(kBarWidth * std::min(done, total) / total);
    return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " + text;
  }
  for (const std::string& shorter : {text, counts + left})
    if (shorter.size() <= room) return shorter;
  return counts.substr(0, room);
}

std::string ListingText(std::uint64_t files, size_t width) {
  const std::string text = "listing: " + GroupedCount(files) + " files";
  return text.substr(0, width > 0 ? width - 1 : 0);
}

ProgressBar::ProgressBar(int fd, bool terminal, Clock clock)
    : fd_(fd), terminal_(terminal), clock_(std::move(clock)) {}

bool ProgressBar::Due(steady_clock::time_point now) {
  if (lastDraw_ && now - *lastDraw_ < kRedrawInterval) return false;
  lastDraw_ = now;
  return true;
}

void ProgressBar::Draw(const std::string& text) {
  // Back to the line's start, the new text, and the rest of the old erased.
  WriteAll(fd_, "\r" + text + "\x1b[K");
  shown_ = true;
}

void ProgressBar::Update(std::uint64_t done, std::uint64_t total) {
  if (!terminal_) return;
  const steady_clock::time_point now = clock_();
  // The first drawing of the counts comes at once, even right after the
  // listing line.
  if (!start_) {
    start_ = now;
    samples_.push_back({now, 0});
    lastDraw_.reset();
  }
  if (!Due(now)) return;
  // The oldest sample left is the one just before the window, so that the
  // rate always spans at least the window once the run is that long.
  while (samples_.size() > 1 && now - samples_[1].When >= kRateWindow) samples_.pop_front();
  std::optional<double> perSecond;
  const Sample& oldest = samples_.front();
  const double seconds = std::chrono::duration<double>(now - oldest.When).count();
  if (now - *start_ >= kFirstRate && seconds > 0 && done >= oldest.Done)
    perSecond = static_cast<double>(done - oldest.Done) / seconds;
  samples_.push_back({now, done});
  Draw(ProgressText(done, total, perSecond, TerminalWidth(fd_)));
}

void ProgressBar::Listing(std::uint64_t files) {
  if (!terminal_ || !Due(clock_())) return;
  Draw(ListingText(files, TerminalWidth(fd_)));
}

void ProgressBar::Clear() {
  if (!shown_) return;
  WriteAll(fd_, "\r\x1b[K");
  shown_ = false;
}

}  // namespace vellox
