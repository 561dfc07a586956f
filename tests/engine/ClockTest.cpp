/*
 * Checks calendar arithmetic in DateTime, then a Clock whose wall time is pinned and driven by
 * frames.
 */
#include <gtest/gtest.h>

#include "engine/time/Clock.hpp"

namespace fr {

TEST(DateTime, TicksMatchTheCalendar) {
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    const DateTime t = DateTime::FromCivil(2026, 12, 23, 1, 2, 3);
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 12);
    EXPECT_EQ(t.Day(), 23);
    EXPECT_EQ(t.Hour(), 1);
    EXPECT_EQ(t.Minute(), 2);
    EXPECT_EQ(t.Second(), 3);
    EXPECT_EQ(t.DayOfWeek(), 3);  // a Wednesday
    EXPECT_EQ(t.Date().ToString(), "12/23/2026 00:00:00");
    EXPECT_EQ(DateTime::FromUnixSeconds(t.ToUnixSeconds()), t);
}

TEST(Clock, PinnedWallTimeMovesWithFramesAndScaleOnlyTouchesGameTime) {
    Clock clock;
    // Local 00:30 at 480 minutes ahead is 16:30 UTC on the previous day, hence day 31 below. Sixty
    // frames bring 00:30:01, and 1800 seconds more bring 01:00:01.
    clock.SetNow(DateTime::FromCivil(2026, 1, 1, 0, 30), 8 * 60);
    clock.SetTimeScale(0.5f);
    // Sixty steps of a sixtieth make one real second, so game time at half scale reaches 0.5.
    for (int i = 0; i < 60; ++i) clock.BeginFrame(1.0f / 60);
    EXPECT_NEAR(clock.time(), 0.5, 1e-4);
    EXPECT_NEAR(clock.unscaledTime(), 1.0, 1e-4);
    EXPECT_EQ(clock.frameCount(), 60);
    EXPECT_EQ(clock.Now().Second(), 1);
    EXPECT_EQ(clock.UtcNow().Day(), 31);
    clock.AdvanceWallClock(1800);
    EXPECT_EQ(clock.Now().Hour(), 1);
}

}  // namespace fr
