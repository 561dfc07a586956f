// The game day: it turns at 01:00 local time, is announced once however many days were missed,
// survives pauses, and never comes round twice when the clock is set back.
#include <gtest/gtest.h>

#include "daily/DailyFixture.hpp"
#include "game/data/GameData.hpp"

namespace fr::test {
namespace {

DateTime At(int day, int hour, int minute = 0, int second = 0) {
    return DateTime::FromCivil(2026, 12, day, hour, minute, second);
}

TEST(GameDayStart, TheDayTurnsAtOneInTheMorning) {
    struct Case {
        DateTime now, start;
    };
    const Case cases[] = {
        {At(24, 0, 30), At(23, 1)}, {At(24, 0, 59, 59), At(23, 1)},
        {At(24, 1), At(24, 1)},     {At(24, 23, 59, 59), At(24, 1)},
        {At(24, 0), At(23, 1)},     {DateTime::FromCivil(2027, 1, 1, 0, 10), At(31, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToIsoString());
        EXPECT_EQ(RefreshSystem::GameDayStart(c.now), c.start);
    }
}

class RefreshSystemTest : public DailyFixture {};

TEST_F(RefreshSystemTest, AFirstStartRefreshesAtOnce) {
    storedValues.clear();  // a brand-new player
    Begin();
    EXPECT_EQ(game().data().LastDailyRefreshTime, now);
    const int atStart = DailyRefreshes();
    Focus(false);
    Focus(true);
    Seconds(1.0f);
    EXPECT_EQ(DailyRefreshes(), atStart) << "the day is done";
    EXPECT_EQ(daily().refresh().LastRefreshTime, At(23, 1));
    EXPECT_EQ(daily().refresh().NextRefreshTime, At(24, 1));
}

TEST_F(RefreshSystemTest, TheDayTurnsExactlyOnceAtOne) {
    now = At(24, 0, 59);
    StoreTime("LastDailyRefreshTime", At(23, 12));  // already refreshed in the game day of the 23rd
    Begin();
    EXPECT_EQ(DailyRefreshes(), 0);
    Seconds(59.5f);
    EXPECT_EQ(DailyRefreshes(), 0) << "00:59:59 still belongs to the game day of the 23rd";
    Seconds(1.0f);
    EXPECT_EQ(DailyRefreshes(), 1);
    EXPECT_EQ(daily().refresh().NextRefreshTime, At(25, 1));
    Seconds(30.0f);
    Focus(false);
    Focus(true);
    EXPECT_EQ(DailyRefreshes(), 1);
}

TEST_F(RefreshSystemTest, MissedDaysAndLongPausesAreAnnouncedOnce) {
    StoreTime("LastDailyRefreshTime", At(20, 9));  // three game days ago
    Begin();
    EXPECT_EQ(game().data().LastDailyRefreshTime, now) << "one refresh for the missed days";
    const int atStart = DailyRefreshes();

    // Away for two and a half days: the pending check is gone, resuming checks at once.
    Focus(false);
    game().clock().AdvanceWallClock(2.5 * 86400);
    Seconds(1.0f);
    EXPECT_EQ(DailyRefreshes(), atStart) << "nothing is checked while paused";
    Focus(true);
    EXPECT_EQ(DailyRefreshes(), atStart + 1);
    Focus(false);
    Focus(true);
    EXPECT_EQ(DailyRefreshes(), atStart + 1);
}

TEST_F(RefreshSystemTest, AClockSetBackNeverBringsTheSameDayTwice) {
    StoreTime("LastDailyRefreshTime", At(22, 20));
    Begin();  // the 23rd at noon: a new game day
    ASSERT_EQ(game().data().LastDailyRefreshTime, now);
    const int atStart = DailyRefreshes();

    struct Step {
        DateTime clock;
        int refreshes;  // announcements since the start
    };
    const Step steps[] = {
        // back to the day before: refreshed already
        {At(22, 0, 30), 0},
        // that day's start passes: still before the last refresh
        {At(22, 1, 0, 5), 0},
        // the game day refreshed at noon comes round again: no second time
        {At(23, 1, 0, 5), 0},
        {At(23, 18), 0},
        // a game day never refreshed
        {At(24, 1, 0, 5), 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.clock.ToIsoString());
        game().clock().SetNow(s.clock);
        daily().refresh().CheckDailyRefresh();
        Seconds(0.1f);
        EXPECT_EQ(DailyRefreshes() - atStart, s.refreshes);
    }
    EXPECT_TRUE(LogHas("lies ahead of the clock"));
}

}  // namespace
}  // namespace fr::test
