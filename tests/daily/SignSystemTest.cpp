// The sign-in calendar: one sign-in per game day (turning at 01:00), diamonds on ordinary days, an
// item on day 7 of the first two weeks (diamonds when it is owned already), doubling by video, the
// debug switches, and a clock set back behind the last sign-in.
#include <gtest/gtest.h>

#include "daily/DailyFixture.hpp"
#include "game/daily/SignSystem.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"

namespace fr::test {
namespace {

DateTime At(int day, int hour, int minute = 0) {
    return DateTime::FromCivil(2026, 12, day, hour, minute, 0);
}

class SignSystemTest : public DailyFixture {
  protected:
    SignSystem& sign() { return daily().sign(); }
    GameData& data() { return game().data(); }
    void SetClock(DateTime at) { game().clock().SetNow(at); }
    void SignedAt(DateTime at) { data().LastSignTimeTicks = at.Ticks(); }
    // Signs in on `count` game days in a row from the 1st of the month at noon; returns the diamonds.
    int SignDays(int count, int firstDay = 1) {
        const int before = data().Diamond;
        for (int d = 0; d < count; ++d) {
            SetClock(At(1, 12).AddDays(firstDay - 1 + d));
            EXPECT_TRUE(sign().SignReward(1).signedIn) << "day " << d + 1;
        }
        return data().Diamond - before;
    }
};

TEST_F(SignSystemTest, OneSignInPerGameDayTurningAtOne) {
    Begin();
    struct Case {
        const char* what;
        int64_t lastSign;  // 0: never
        DateTime now;
        bool allowed;
    };
    const Case cases[] = {
        {"never signed", 0, At(24, 12), true},
        {"23:30, then 00:30 is the same game day", At(23, 23, 30).Ticks(), At(24, 0, 30), false},
        {"23:30, then 01:00 is the next one", At(23, 23, 30).Ticks(), At(24, 1), true},
        {"00:45 belongs to the game day before", At(23, 0, 45).Ticks(), At(24, 0, 30), true},
        {"01:00 today, then 00:59 tomorrow", At(23, 1).Ticks(), At(24, 0, 59), false},
        {"earlier today", At(24, 9).Ticks(), At(24, 22), false},
        {"a week ago: no penalty, just allowed", At(17, 9).Ticks(), At(24, 9), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data().LastSignTimeTicks = c.lastSign;
        SetClock(c.now);
        EXPECT_EQ(sign().IsCanSign(), c.allowed);
        EXPECT_EQ(sign().ShowRedDot(), c.allowed);
    }
}

TEST_F(SignSystemTest, TheCalendarPaysDiamondsThenItemsOnTheFirstTwoSevenths) {
    Begin();
    data().CurrentSignedDays = 0;
    data().LastSignTimeTicks = 0;
    EXPECT_EQ(sign().GetSignObjectState(1), SignObjectState::canSign);
    EXPECT_EQ(sign().GetSignObjectState(2), SignObjectState::unsign);
    EXPECT_TRUE(sign().CanDouble());

    EXPECT_EQ(SignDays(6), 10 + 15 + 20 + 25 + 30 + 40);
    EXPECT_FALSE(sign().SignReward(1).signedIn) << "twice on one day pays nothing";

    // Day 7 of week 0: the bike of row 8, worn at once; nothing to double.
    SetClock(At(7, 12));
    ASSERT_TRUE(sign().IsCanSign());
    EXPECT_FALSE(sign().CanDouble());
    ASSERT_NE(sign().GetSevenSignData(), nullptr);
    EXPECT_EQ(sign().GetSevenSignData()->id, 8);
    const int before = data().Diamond;
    const SignSystem::Reward seventh = sign().SignReward(2);
    EXPECT_EQ(seventh.day, 7);
    EXPECT_EQ(seventh.itemId, 7);
    EXPECT_EQ(data().Diamond, before) << "an item day pays no diamonds, whatever the scale";
    EXPECT_TRUE(data().IsOwned(7));
    EXPECT_EQ(data().EquippedId(ItemType::bike), 7);

    // The finished week stays on show until the next game day.
    SetClock(At(8, 0, 30));
    EXPECT_EQ(sign().DisplayedWeek().weekends, 0);
    EXPECT_EQ(sign().DisplayedWeek().weekendsSignedDays, 7);
    for (int day = 1; day <= 7; ++day) EXPECT_EQ(sign().GetSignObjectState(day), SignObjectState::signed_);
    SetClock(At(8, 1));
    EXPECT_EQ(sign().DisplayedWeek().weekends, 1);
    EXPECT_EQ(sign().GetSignObjectState(1), SignObjectState::canSign);

    // Week 1: day 7 is the rider of row 9; week 2: day 7 is row 7's diamonds, and may be doubled.
    SignDays(7, 8);
    EXPECT_TRUE(data().IsOwned(17));
    EXPECT_EQ(data().EquippedId(ItemType::rider), 17);
    SignDays(6, 15);
    SetClock(At(21, 12));
    EXPECT_EQ(sign().GetSevenSignData()->id, 7);
    EXPECT_TRUE(sign().CanDouble());
    const int late = data().Diamond;
    EXPECT_EQ(sign().SignReward(2).diamonds, 120);
    EXPECT_EQ(data().Diamond - late, 120);
    EXPECT_EQ(data().CurrentSignedDays, 21);
}

TEST_F(SignSystemTest, AnOwnedDaySevenItemPaysTheLateWeeksDiamondsInstead) {
    Begin();
    data().AddOwned(7);
    const int worn = data().EquippedId(ItemType::bike);
    data().CurrentSignedDays = 6;
    SignedAt(At(6, 12));
    SetClock(At(7, 12));
    const int before = data().Diamond;
    const SignSystem::Reward r = sign().SignReward(1);
    EXPECT_TRUE(r.substitute);
    EXPECT_EQ(r.itemId, 0);
    EXPECT_EQ(data().Diamond - before, 60);
    EXPECT_EQ(data().EquippedId(ItemType::bike), worn) << "the player's own choice stays on";
}

TEST_F(SignSystemTest, DoublingPaysTwiceTheDiamondsAndRaisesNoSignReward) {
    Begin();
    data().CurrentSignedDays = 2;
    SignedAt(At(2, 12));
    SetClock(At(3, 12));
    int announced = 0;
    game().events().UISignReward.Add([&] { ++announced; });
    auto signRewards = [&] { return announced; };
    const int raised = 0;
    const int before = data().Diamond;
    EXPECT_EQ(sign().SignReward(2).diamonds, 40);
    EXPECT_EQ(data().Diamond - before, 40);
    EXPECT_EQ(signRewards(), raised);
    // A refused plain sign-in still announces itself.
    EXPECT_FALSE(sign().SignReward(1).signedIn);
    EXPECT_EQ(signRewards(), raised + 1);
}

TEST_F(SignSystemTest, DebugSwitchesSignAnyTimeAndStartFromZero) {
    Begin();
    DebugConfig debug;
    daily().AttachDebug(&debug);
    data().CurrentSignedDays = 9;
    SignedAt(now);
    SetClock(now);
    EXPECT_FALSE(sign().IsCanSign());
    debug.SignNoLimit = true;
    EXPECT_TRUE(sign().IsCanSign());
    EXPECT_TRUE(sign().SignReward(1).signedIn);
    EXPECT_TRUE(sign().SignReward(1).signedIn) << "again on the same day";
    EXPECT_EQ(data().CurrentSignedDays, 11);
    sign().OnPageOpened();
    EXPECT_EQ(data().CurrentSignedDays, 11) << "the page opening keeps the count while the switch is off";
    debug.SignFromZero = true;
    sign().OnPageOpened();
    EXPECT_EQ(data().CurrentSignedDays, 0);
    daily().AttachDebug(nullptr);
}

// The clock set back behind the last sign-in: no second sign-in on the game day the clock shows,
// and no lock that lasts until the clock catches up with the old sign-in.
TEST_F(SignSystemTest, AClockSetBackNeitherLocksOutNorSignsTwice) {
    struct Case {
        const char* what;
        DateTime signedAt;
    };
    const Case cases[] = {
        {"three days back", At(20, 10)},
        {"a sign-in stored far in the future", DateTime::FromCivil(2099, 6, 1, 10, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storedValues = {{"isNoviceGuide", 0}};
        now = At(17, 12);
        Begin();
        data().CurrentSignedDays = 3;
        SignedAt(c.signedAt);
        EXPECT_FALSE(sign().IsCanSign()) << "the day the clock shows counts as signed";
        EXPECT_TRUE(LogHas("lies ahead of the clock"));
        SetClock(At(17, 23, 59));
        EXPECT_FALSE(sign().IsCanSign());
        EXPECT_FALSE(sign().SignReward(1).signedIn);

        // A restart on the same day keeps the hold.
        game().data().SaveData();
        Again();
        SetClock(At(18, 0, 30));
        EXPECT_FALSE(sign().IsCanSign());
        SetClock(At(18, 1));
        EXPECT_TRUE(sign().IsCanSign()) << "the next game day of the clock is free again";
        EXPECT_TRUE(sign().SignReward(1).signedIn);
        EXPECT_EQ(data().CurrentSignedDays, 4);
        EXPECT_FALSE(sign().IsCanSign());
    }
}

TEST_F(SignSystemTest, AClockPutRightAgainKeepsTheRealSignIn) {
    now = At(20, 10);
    Begin();
    SignedAt(At(20, 10));
    SetClock(At(18, 12));  // set back: held to the 18th
    EXPECT_FALSE(sign().IsCanSign());
    SetClock(At(20, 11));  // put right the same day: the sign-in of the 20th stands
    EXPECT_FALSE(sign().IsCanSign());
    SetClock(At(21, 1));
    EXPECT_TRUE(sign().IsCanSign());
}

}  // namespace
}  // namespace fr::test
