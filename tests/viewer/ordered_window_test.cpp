#include "viewer/ordered_window.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace vellox {
namespace {

// Makers that race each other: the taker gets every item once, in order,
// and never finds more claimed than the window's width ahead of it.
TEST(OrderedWindow, TakesInOrderWithTheMakersAtMostTheWidthAhead) {
  constexpr size_t kItems = 500;
  constexpr size_t kWidth = 3;
  OrderedWindow<size_t> window(kItems, kWidth);
  std::atomic<size_t> claimed = 0;
  std::vector<std::jthread> makers;
  for (int i = 0; i < 4; ++i)
    makers.emplace_back([&] {
      while (const std::optional<size_t> index = window.Claim()) {
        ++claimed;
        window.Put(*index, *index * 10);
      }
    });
  // A failed check leaves no maker waiting for room.
  struct Closer {
    OrderedWindow<size_t>& window;
    ~Closer() { window.Close(); }
  } closer{window};
  for (size_t due = 0; due < kItems; ++due) {
    const std::optional<size_t> item = window.Take(std::nullopt);
    ASSERT_EQ(item, due * 10);
    ASSERT_LE(claimed.load(), due + kWidth);
    window.Release();
  }
}

// A deadline that has passed gives nothing while the item due is missing,
// and does not keep back one that is there.
TEST(OrderedWindow, ADeadlineEndsTheWaitOnlyForAMissingItem) {
  OrderedWindow<std::string> window(2, 2);
  const auto past = OrderedWindow<std::string>::Clock::now();
  ASSERT_EQ(window.Claim(), 0u);
  ASSERT_EQ(window.Claim(), 1u);
  window.Put(1, "second");
  EXPECT_EQ(window.Take(past), std::nullopt);  // the second is no use before the first
  window.Put(0, "first");
  EXPECT_EQ(window.Take(past), "first");
  window.Release();
  EXPECT_EQ(window.Take(past), "second");
  window.Release();
  EXPECT_EQ(window.Claim(), std::nullopt);
}

}  // namespace
}  // namespace vellox
