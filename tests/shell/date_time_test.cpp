#include "core/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace veskar;

namespace {

struct FixedZone : ::testing::Environment {
  void SetUp() override {
    setenv("TZ", "Asia/Riyadh", 1);
    tzset();
  }
};
const auto* zone = ::testing::AddGlobalTestEnvironment(new FixedZone);

} // namespace

TEST(DateTime, MicrosecondsShowOnlyWhenPresent) {
  auto t = DateTime::parse("2024-05-01T10:20:30.123");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->toIso8601(), "2024-05-01T10:20:30.123");
  t->instant += std::chrono::microseconds(456);
  EXPECT_EQ(t->toIso8601(), "2024-05-01T10:20:30.123456");
  EXPECT_EQ(t->toFileNameStamp(), "2024-05-01T10-20-30");
}

TEST(DateTime, ParsesZonesAndSeparators) {
  const auto utc = DateTime::parse("2024-05-01T07:20:30Z");
  const auto offset = DateTime::parse("2024-05-01T10:20:30+03:00");
  const auto local = DateTime::parse("2024-05-01 10:20:30");
  ASSERT_TRUE(utc && offset && local);
  EXPECT_TRUE(utc->isUtc);
  EXPECT_EQ(utc->instant, offset->instant);
  EXPECT_EQ(utc->instant, local->instant); // Riyadh is UTC+3 all year
  EXPECT_FALSE(local->isUtc);
  EXPECT_EQ(utc->toIso8601(), "2024-05-01T07:20:30.000Z");
  EXPECT_EQ(utc->toLocal().toIso8601(), "2024-05-01T10:20:30.000");
  EXPECT_TRUE(DateTime::parse("2024-05-01"));
}

TEST(DateTime, RejectsImpossibleDates) {
  for (const char* bad : {"2024-13-01", "2024-02-30", "2024-05-01T24:00:00", "2024-05-01T10:20:30.",
                          "20240501", "2024-05-01T10:20:30+25:00", "2024-05-01X", ""})
    EXPECT_FALSE(DateTime::parse(bad)) << bad;
}

TEST(DateTime, StoredTextRoundTrips) {
  const DateTime now = DateTime::now();
  EXPECT_EQ(DateTime::parse(now.toIso8601()), now);
  EXPECT_EQ(DateTime::parse(now.toUtc().toIso8601()), now.toUtc());
}
