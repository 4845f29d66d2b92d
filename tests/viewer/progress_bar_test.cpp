#include "viewer/progress_bar.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace vellox {
namespace {

using namespace std::chrono_literals;

TEST(GroupedCount, GroupsOfThree) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1000), "1,000");
  EXPECT_EQ(GroupedCount(4826), "4,826");
  EXPECT_EQ(GroupedCount(1234567), "1,234,567");
}

TEST(ProgressText, CountsRateTimeLeftAndABarOfOneWidth) {
  const struct {
    std::uint64_t done, total;
    std::optional<double> perSecond;
    size_t width;
    std::string text;
  } cases[] = {
      {0, 4826, std::nullopt, 80, "[--------------------] 0/4,826 messages"},
      {1000, 4000, 500, 80, "[#####---------------] 1,000/4,000 messages  500/s  0:06 left"},
      {4000, 4000, 500, 200, "[####################] 4,000/4,000 messages  500/s  0:00 left"},
      {3, 4000, 2.5, 80, "[--------------------] 3/4,000 messages  2.5/s  26:39 left"},
      // Too narrow for the bar, then for the rate; cut as a last resort, never wrapped.
      {1000, 4000, 500, 60, "1,000/4,000 messages  500/s  0:06 left"},
      {5, 1000000, 2.5, 40, "5/1,000,000 messages  111:06:38 left"},
      {3, 4, 1.0, 12, "3/4 message"},
  };
  for (const auto& c : cases) {
    const std::string text = ProgressText(c.done, c.total, c.perSecond, c.width);
    EXPECT_EQ(text, c.text);
    EXPECT_LT(text.size(), c.width);
  }
  EXPECT_EQ(ListingText(12345, 80), "listing: 12,345 files");
}

class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(fds_, O_NONBLOCK), 0); }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  std::string Drawn() {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fds_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    return text;
  }

  int fds_[2] = {-1, -1};
  std::chrono::steady_clock::time_point now_{};
  ProgressBar::Clock clock_ = [this] { return now_; };
};

TEST_F(ProgressBarTest, DrawsAtOnceThenAtMostTenTimesASecond) {
  ProgressBar bar(fds_[1], true, clock_);
  for (int done = 1; done <= 200; ++done) {  // two seconds, a message every 10 ms
    bar.Update(done, 200);
    now_ += 10ms;
  }
  const std::string drawn = Drawn();
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\r'), 20);
  EXPECT_TRUE(drawn.starts_with("\r[")) << drawn;
  EXPECT_NE(drawn.find("1/200 messages"), std::string::npos);  // the first one, at once
  EXPECT_TRUE(drawn.ends_with("\x1b[K"));

  bar.Clear();
  EXPECT_EQ(Drawn(), "\r\x1b[K");
  bar.Clear();  // nothing shown: nothing to erase
  EXPECT_EQ(Drawn(), "");
}

// No rate in the first second; then the rate of the last five seconds, not
// of the whole run: a slow start does not weigh on the estimate for long.
TEST_F(ProgressBarTest, TheRateComesFromTheLastSeconds) {
  ProgressBar bar(fds_[1], true, clock_);
  bar.Listing(10);
  EXPECT_EQ(Drawn(), "\rlisting: 10 files\x1b[K");
  now_ += 3s;  // the listing's time is not the run's
  bar.Update(1, 10000);
  now_ += 900ms;
  bar.Update(2, 10000);
  EXPECT_EQ(Drawn().find("/s"), std::string::npos);
  // Ten seconds at 1 message a second, then ten at 100 a second.
  std::uint64_t done = 2;
  for (int tick = 0; tick < 100; ++tick) {
    now_ += 100ms;
    done += tick < 50 ? 0 : 10;
    if (tick % 10 == 0 && tick < 50) ++done;
    bar.Update(done, 10000);
  }
  const std::string drawn = Drawn();
  const size_t last = drawn.rfind('\r');
  EXPECT_NE(drawn.find("  100/s", last), std::string::npos) << drawn.substr(last);
}

TEST_F(ProgressBarTest, NothingWhereNoTerminalIs) {
  ProgressBar bar(fds_[1], false, clock_);
  for (int done = 1; done <= 50; ++done) {
    bar.Update(done, 50);
    now_ += 200ms;
  }
  bar.Clear();
  EXPECT_EQ(Drawn(), "");
}

}  // namespace
}  // namespace vellox
