#include "viewer/donation_reminder.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ScopedTimeZone;

// 31 August 2024, 10:00:00.250 in Paris (summer time, UTC+2).
std::chrono::system_clock::time_point Now() {
  return std::chrono::system_clock::from_time_t(1725091200) + std::chrono::milliseconds(250);
}

TEST(DonationReminderTest, StampIsLocalTimeWithMilliseconds) {
  const ScopedTimeZone zone("Europe/Paris");
  EXPECT_EQ(ReminderStamp(Now()), "20240831100000250");
}

struct ReminderCase {
  const char* lastShown;
  bool due;
};

void PrintTo(const ReminderCase& c, std::ostream* os) { *os << '"' << c.lastShown << '"'; }

class DonationReminderDueTest : public ::testing::TestWithParam<ReminderCase> {};

TEST_P(DonationReminderDueTest, DueOutsideSixMonthsBackToOneDayAhead) {
  const ScopedTimeZone zone("Europe/Paris");
  EXPECT_EQ(AboutReminderDue(GetParam().lastShown, Now()), GetParam().due)
      << GetParam().lastShown;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DonationReminderDueTest,
    ::testing::Values(ReminderCase{"", true},                    // never shown
                      ReminderCase{"20240831095900250", false},  // a minute ago
                      ReminderCase{"20240602120000000", false},  // three months ago
                      // 31 August less six months is 29 February (leap year).
                      ReminderCase{"20240229100000250", false},
                      ReminderCase{"20240229100000249", true},
                      ReminderCase{"20240901100000250", false},  // a day ahead, to the ms
                      ReminderCase{"20240901100000251", true},
                      ReminderCase{"20240902100000000", true},   // two days ahead
                      ReminderCase{"garbage", true}));

TEST(DonationReminderTest, YearBoundaries) {
  const ScopedTimeZone zone("UTC");
  // 31 March 2023 12:00 UTC: six months back is 30 September 2022.
  const auto march = std::chrono::system_clock::from_time_t(1680264000);
  EXPECT_FALSE(AboutReminderDue("20220930120000000", march));
  EXPECT_TRUE(AboutReminderDue("20220930115959999", march));
  // 31 December 2023 12:00 UTC: one day ahead is 1 January 2024.
  const auto december = std::chrono::system_clock::from_time_t(1704024000);
  EXPECT_FALSE(AboutReminderDue("20240101120000000", december));
  EXPECT_TRUE(AboutReminderDue("20240101120000001", december));
}

}  // namespace
}  // namespace vellox
