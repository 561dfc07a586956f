// Stamina: recovery by whole intervals up to the cap, spending and gains, the diamond exchange and
// its daily allowance, what the host hears, damaged or future stored moments, a clock set back,
// and a returning player.
#include <gtest/gtest.h>

#include "daily/DailyFixture.hpp"
#include "game/data/GameData.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/services/SDKTool.hpp"

namespace fr::test {
namespace {

// Checks stamina by placing the system in a chosen state, moving the clock or calling it, and
// comparing the amount, the start of the running interval and the recovery flag.
// LastStaminaRefreshTime marks where the current interval began, so most expectations are
// differences between it and the game clock. The host's saveTime calls, the captured events and
// the saved preferences show what leaves the system. Tests with fixed numbers call
// UseDesignTuning() after Begin(); the others read the loaded config.
class StaminaSystemTest : public DailyFixture {
  protected:
    // Cap 30, one unit per 300 s.
    void UseDesignTuning() {
        game().config().staminaMax = 30;
        game().config().staminaRecoverSeconds = 300;
    }
    // Sets the three fields directly and runs no check, so the time that has passed pays nothing
    // until CheckRecoverAmount() or a frame comes.
    void Recovering(int amount, double secondsAgo) {
        stamina().CurStaminaAmount = amount;
        stamina().LastStaminaRefreshTime = game().clock().Now().AddSeconds(-secondsAgo);
        stamina().InRecover = true;
    }
    // Empty when the host was never called, so comparing it with a number also fails if the call
    // is missing.
    std::optional<int> LastSaveTime() {
        const ScriptedAdHost::Call* call = host().LastCall("saveTime");
        return call ? call->number : std::nullopt;
    }
    // Joins type and amount into one text such as "ad 10", so type, amount, order and number of
    // events are compared at once.
    std::vector<std::string> StaminaEvents() {
        std::vector<std::string> out;
        for (const CapturedEvent* e : sink().All("staminaEvent"))
            out.push_back(e->properties.value("recoverType", "") + " " +
                          std::to_string(e->properties.value("recoverAmount", 0)));
        return out;
    }
};

TEST_F(StaminaSystemTest, RecoveryAddsWholeIntervalsAndKeepsTheRestCounting) {
    Begin();
    UseDesignTuning();
    // 1000 s hold three whole intervals of 300 s: 10 + 3 = 13. The start moves on by 900 s and not
    // to now, so the remaining 100 s are kept and 300 - 100 = 200 s are left to wait.
    Recovering(10, 1000);
    const DateTime start = stamina().LastStaminaRefreshTime;
    stamina().CheckRecoverAmount();
    EXPECT_EQ(stamina().CurStaminaAmount, 13);
    EXPECT_EQ(stamina().LastStaminaRefreshTime, start.AddSeconds(900));
    EXPECT_EQ(stamina().GetRecoverNeedTimeSeconds(), 200) << "100 s already count toward the next unit";
    EXPECT_TRUE(stamina().InRecover);

    // Seven hours later the cap is reached and recovery stops; it never goes past the cap.
    game().clock().AdvanceWallClock(7 * 3600);
    // 25200 s would be worth 84 units, but only 17 are missing. The clock jump itself pays
    // nothing; the next frame does.
    Frames(1);
    EXPECT_EQ(stamina().CurStaminaAmount, 30);
    EXPECT_FALSE(stamina().InRecover);
    Frames(5);
    EXPECT_FALSE(stamina().InRecover);
}

TEST_F(StaminaSystemTest, TheNextUnitArrivesWhenItsIntervalHasPassed) {
    Begin();
    UseDesignTuning();
    // 290 s are counted already: 9.5 s more make 299.5, just short of the interval, and one
    // further second completes it.
    Recovering(29, 290);
    Seconds(9.5f);
    EXPECT_EQ(stamina().CurStaminaAmount, 29);
    Seconds(1.0f);
    EXPECT_EQ(stamina().CurStaminaAmount, 30);
    EXPECT_FALSE(stamina().InRecover);
}

TEST_F(StaminaSystemTest, SpendingNeverGoesBelowZeroAndStartsRecoveryOnlyFromFull) {
    struct Case {
        int have;
        bool recovering;
        int spend;
        int left;
        bool clockRestarts;
    };
    // `clockRestarts` tells whether spending moves the start of the interval to now. That happens
    // only when the amount drops from the cap to below it; moving it during a running recovery
    // would throw away the 100 s already counted.
    const Case cases[] = {
        {3, true, 5, 0, false},     // never negative; the running count keeps its start
        {30, false, 5, 25, true},   // full: the count starts now
        {40, false, 5, 35, false},  // still above the cap: nothing recovers
    };
    Begin();
    UseDesignTuning();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.have);
        Recovering(c.have, 100);
        // Recovering() switched the flag on, so the case's own value has to be set after it.
        stamina().InRecover = c.recovering;
        const DateTime before = stamina().LastStaminaRefreshTime;
        const size_t changes = RaisedEvents().size();
        stamina().MinusStamina(c.spend);
        EXPECT_EQ(stamina().CurStaminaAmount, c.left);
        EXPECT_EQ(stamina().LastStaminaRefreshTime, c.clockRestarts ? game().clock().Now() : before);
        // Exactly one event per spend, even when the amount was cut off at zero.
        EXPECT_EQ(RaisedEvents().size(), changes + 1);
        EXPECT_EQ(RaisedEvents().back(), "StaminaChanged");
        EXPECT_EQ(game().prefs().GetInt("CurStaminaAmount", -1), c.left);
        // The host is told the time to full for the amount after spending, not before.
        EXPECT_EQ(LastSaveTime(), SDKTool::StaminaFullSeconds(30, c.left));
    }
}

TEST_F(StaminaSystemTest, AnAdRewardAtTheCapGoesAboveItAndRecoveryStaysOff) {
    Begin();
    UseDesignTuning();
    stamina().CurStaminaAmount = 30;
    stamina().InRecover = false;
    stamina().GetStaminaBecauseADLooked();
    // A reward is not cut at the cap: 30 + 10 = 40. Recovery must neither add to this nor pull it
    // back to 30.
    EXPECT_EQ(stamina().CurStaminaAmount, 30 + game().config().staminaPerAd);
    EXPECT_EQ(StaminaEvents(), std::vector<std::string>{"ad 10"});
    Seconds(2.0f);
    EXPECT_FALSE(stamina().InRecover);
    EXPECT_EQ(stamina().CurStaminaAmount, 40);

    // 40 - 15 = 25 crosses the cap, so the interval starts at this moment and the time spent above
    // the cap does not count.
    stamina().MinusStamina(15);
    EXPECT_TRUE(stamina().InRecover) << "below the cap again: recovery starts";
    EXPECT_EQ(stamina().LastStaminaRefreshTime, game().clock().Now());
}

TEST_F(StaminaSystemTest, TheDiamondExchangeNeedsDiamondsAndAnExchangeLeft) {
    struct Case {
        int diamonds, exchanges;
        bool bought;
    };
    // The second case has exactly the price and the last exchange, the third is one diamond short.
    // Each refused case lacks only one of the two conditions, so neither check can hide behind the
    // other.
    const Case cases[] = {{100, 2, true}, {20, 1, true}, {19, 4, false}, {100, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.diamonds) + " diamonds, " + std::to_string(c.exchanges) + " left");
        Begin();
        UseDesignTuning();
        game().data().Diamond = c.diamonds;
        stamina().CurStaminaAmount = 5;
        stamina().CurDayStaminaExchangeTimes = c.exchanges;
        // Cleared after the set-up, so the events counted below come from the exchange alone.
        sink().Clear();
        EXPECT_EQ(stamina().UseDiamondExchangeStamina(), c.bought);
        const int price = game().config().staminaExchangeCost;
        // A refusal must change nothing: diamonds, exchanges, stamina and events all stay as they
        // were.
        EXPECT_EQ(game().data().Diamond, c.bought ? c.diamonds - price : c.diamonds);
        EXPECT_EQ(stamina().CurDayStaminaExchangeTimes, c.bought ? c.exchanges - 1 : c.exchanges);
        EXPECT_EQ(stamina().CurStaminaAmount, c.bought ? 5 + game().config().staminaExchangeGain : 5);
        EXPECT_EQ(sink().All("currency_out").size(), c.bought ? 1u : 0u);
        EXPECT_EQ(StaminaEvents(),
                  c.bought ? std::vector<std::string>{"diamond 10"} : std::vector<std::string>{});
        if (c.bought) {
            const CapturedEvent* out = sink().All("currency_out").front();
            EXPECT_EQ(out->properties.value("currency_num", 0), price);
            EXPECT_EQ(out->properties.value("currency_type", ""), "diamond");
            EXPECT_EQ(game().prefs().GetInt("Diamond", -1), c.diamonds - price) << "the profile is saved";
        }
    }
}

TEST_F(StaminaSystemTest, ANewDayRestoresTheExchangesAndPaidVideosAddOne) {
    Begin();
    const int perDay = game().config().staminaExchangesPerDay;
    // The refresh sets the count and does not add to it: 0 rises to the daily number, and three
    // above it drops back to it.
    for (int left : {0, 2, perDay + 3}) {
        SCOPED_TRACE(left);
        stamina().CurDayStaminaExchangeTimes = left;
        game().events().DailyRefresh.Raise();
        EXPECT_EQ(stamina().CurDayStaminaExchangeTimes, perDay);
        EXPECT_EQ(game().prefs().GetInt("CurDayStaminaExchangeTimes", -1), perDay);
    }
    // Any rewarded video that paid, whatever it was for.
    for (bool paid : {true, false, true}) {
        host().QueueAnswers({paid});
        // The callback does nothing, so the extra exchange cannot come from the caller of the
        // video.
        game().sdk().rewardVideo(paid ? "shop" : "sign", [](bool) {});
        Seconds(0.1f);
        ASSERT_TRUE(host().AnswerNext());
        Seconds(0.5f);
    }
    EXPECT_EQ(stamina().CurDayStaminaExchangeTimes, perDay + 2);
}

TEST_F(StaminaSystemTest, AClockSetBackGrantsNothing) {
    Begin();
    UseDesignTuning();
    Recovering(10, 200);
    // The start of the interval now lies 10800 - 200 = 10600 s ahead of the clock, which would
    // hold recovery back for hours if it were kept.
    game().clock().SetNow(game().clock().Now().AddSeconds(-3 * 3600));
    Seconds(1.0f);
    EXPECT_EQ(stamina().CurStaminaAmount, 10);
    // Counting starts again from the clock's now (a second ago).
    EXPECT_LE(stamina().LastStaminaRefreshTime, game().clock().Now());
    EXPECT_GE(stamina().LastStaminaRefreshTime, game().clock().Now().AddSeconds(-1.5));
    // The 200 s counted before are dropped: about 299 s of a fresh interval remain, where keeping
    // them would leave about 99.
    EXPECT_GE(stamina().GetRecoverNeedTimeSeconds(), 298);
    EXPECT_TRUE(LogHas("lies ahead of the clock"));
    // Coming back from a pause must not grant anything either.
    Focus(false);
    Focus(true);
    EXPECT_EQ(stamina().CurStaminaAmount, 10);
}

TEST_F(StaminaSystemTest, ADamagedOrFutureStoredMomentCountsFromNow) {
    // Text that is no number, a negative number, digits with letters after them, and a valid
    // moment two days ahead are all treated alike.
    const std::string damaged[] = {"soon", "", "-5", "12abc", Int64Text(now.AddDays(2).Ticks())};
    for (const std::string& text : damaged) {
        SCOPED_TRACE("\"" + text + "\"");
        storedValues["CurStaminaAmount"] = 10;
        storedValues["LastStaminaRefreshTime"] = text;
        Begin();
        EXPECT_EQ(stamina().CurStaminaAmount, 10);
        // The time away is unknown, so no units are granted for it; the stored amount stays and a
        // fresh interval starts.
        EXPECT_EQ(stamina().LastStaminaRefreshTime, now);
        EXPECT_TRUE(stamina().InRecover);
        EXPECT_TRUE(LogHas("stamina:"));
    }
}

TEST_F(StaminaSystemTest, AReturningPlayerFindsStaminaAsLeftPlusTheRecoveryWhileAway) {
    // Nothing stored means a new player. This test keeps the loaded tuning, so its expectations
    // are written in terms of the config.
    storedValues.clear();
    Begin();
    EXPECT_EQ(stamina().CurStaminaAmount, game().config().staminaMax) << "a new player starts full";
    EXPECT_EQ(stamina().CurDayStaminaExchangeTimes, game().config().staminaExchangesPerDay);
    EXPECT_EQ(LastSaveTime(),
              SDKTool::StaminaFullSeconds(game().config().staminaMax, stamina().CurStaminaAmount));
    game().data().isNoviceGuide = 0;
    game().data().SaveData();
    // Spending from full starts the interval, and the exchange then adds stamina without stopping
    // it. The amount must end at least two below the cap, or the two units expected at the end
    // would be cut off.
    stamina().MinusStamina(20);
    game().data().Diamond = 500;
    ASSERT_TRUE(stamina().UseDiamondExchangeStamina());
    const int left = stamina().CurStaminaAmount;
    const int exchanges = stamina().CurDayStaminaExchangeTimes;
    const DateTime counting = stamina().LastStaminaRefreshTime;

    Again();
    EXPECT_EQ(stamina().CurStaminaAmount, left);
    EXPECT_EQ(stamina().CurDayStaminaExchangeTimes, exchanges);
    // The start of the interval has to survive the restart unchanged; resetting it would lose the
    // time already counted.
    EXPECT_EQ(stamina().LastStaminaRefreshTime, counting);

    // Back after two and a half intervals: two units, and half an interval already counted.
    const int interval = game().config().staminaRecoverSeconds;
    // Set before Again(), so that the restarted game begins at the later time and works out the
    // absence itself.
    now = game().clock().Now().AddSeconds(2.5 * interval);
    Again();
    EXPECT_EQ(stamina().CurStaminaAmount, left + 2);
    EXPECT_EQ(stamina().GetRecoverNeedTimeSeconds(), interval / 2);
}

}  // namespace
}  // namespace fr::test
