// Daily quests: slot records, counting from the game's events (also with the page closed), claims
// that pay once, the quest box, redraws, the daily reset, a stored type the table lost, restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "daily/DailyFixture.hpp"
#include "game/daily/QuestSystem.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/race/CompetitionRecord.hpp"

namespace fr::test {
namespace {

// Checks the text form of a quest slot, then runs the quest system on a known stored set of four.
// Slots fill from game events, a filled slot is claimed once, and when all four are claimed the
// box can be opened by video, after which a redraw brings a new set. The fixture's SetUp only
// prepares stored values, so a test changes them first and then calls Begin. Video callbacks
// belong to the running daily systems and must be set after that.
TEST(QuestObject, SlotRecordsReadAndWrite) {
    // The fields are type, progress, target, reward and state, with a comma after each.
    const std::optional<QuestObject> q = QuestObject::FromText("5,50,50,20,canGetReward,");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->ID, 5);
    EXPECT_EQ(q->CurQuestState, QuestState::canGetReward);
    EXPECT_EQ(q->ToText(), "5,50,50,20,canGetReward,");
    EXPECT_EQ(QuestObject::FromText("3,12,50,10,process")->CurCompeletAmount, 12)
        << "the last comma may be lost";
    // 120 of 100 is read as 100, so a stored record cannot show more progress than its target.
    EXPECT_EQ(QuestObject::FromText("3,120,100,10,process,")->CurCompeletAmount, 100)
        << "progress stops at the target";
    // In order: empty text, no state, an unknown state, a type that is not a number, a target of
    // zero and a negative reward. Each is refused as a whole instead of being repaired.
    for (const char* bad : {"", "3,12,50,10,", "3,12,50,10,finished,", "x,12,50,10,process,",
                            "3,12,0,10,process,", "3,12,50,-1,process,"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(QuestObject::FromText(bad));
    }
}

class QuestSystemTest : public DailyFixture {
  protected:
    void SetUp() override {
        DailyFixture::SetUp();
        // Today is refreshed already, so the stored set below stands.
        StoreTime("LastDailyRefreshTime", now);
        // The four rewards are 10, 20, 10 and 10, which add up to the 50 diamonds a full set pays.
        storedValues["QuestData0"] = std::string("1,0,10,10,process,");  // spins
        storedValues["QuestData1"] = std::string("5,0,2,20,process,");   // wins
        storedValues["QuestData2"] = std::string("7,0,5,10,process,");   // finished races
        storedValues["QuestData3"] = std::string("10,0,3,10,process,");  // watched videos
    }
    QuestSystem& quests() { return daily().quests(); }
    // Looks the slot up again on each call, so a check made after a redraw sees the new quest.
    const QuestObject& slot(int i) { return quests().QuestList()[static_cast<size_t>(i)]; }
    GameData& data() { return game().data(); }
    // Fills and claims every slot, which leaves the box ready to open. The claims pay diamonds, so
    // a test that measures a later prize must read the wallet after this call.
    void ClaimAll() {
        for (int i = 0; i < quests().slotCount(); ++i) {
            quests().GMCompletedQuest(i);
            quests().GetReward(i);
        }
    }
    // The stand-in video network: answers at once with `completes`.
    void VideosAnswer(bool completes) {
        // The flag is captured by value because the callback outlives this function.
        daily().rewardedVideo = [completes](std::string_view, std::function<void(bool)> done) {
            done(completes);
        };
        daily().videoAvailable = [] { return true; };
    }
};

TEST_F(QuestSystemTest, RaceResultsPurchasesAndVideosFeedTheirCountersWithThePageClosed) {
    Begin();
    ASSERT_EQ(quests().slotCount(), 4);
    ASSERT_FALSE(Shown("QuestUI"));
    CompetitionRecord won;
    won.rotTimes = 4;
    won.isCompleted = true;
    won.playerRank = 1;
    CompetitionRecord left;  // left at the revive offer: spins count, the finish does not
    left.rotTimes = 3;
    left.playerRank = 2;
    game().events().CompleteGame.Raise(won);
    game().events().CompleteGame.Raise(left);
    game().events().LookAD.Raise();
    // Spins from both races count, 4 + 3 = 7, while only the completed race adds to the win and
    // finish counters.
    EXPECT_EQ(slot(0).CurCompeletAmount, 7);
    EXPECT_EQ(slot(1).CurCompeletAmount, 1);
    EXPECT_EQ(slot(2).CurCompeletAmount, 1);
    EXPECT_EQ(slot(3).CurCompeletAmount, 1);
    // A reward level is finished but no win.
    CompetitionRecord rewardLevel = won;
    // The copy keeps first place and the finish, so the level type alone is what stops it from
    // counting as a win.
    rewardLevel.levelType = LevelType::reward;
    game().events().CompleteGame.Raise(rewardLevel);
    EXPECT_EQ(slot(1).CurCompeletAmount, 1);
    EXPECT_EQ(slot(2).CurCompeletAmount, 2);
    // Four more spins make 11, which is cut to the target of 10 and makes the slot claimable. No
    // frame has run, so the event handler itself did the storing.
    EXPECT_EQ(game().prefs().GetString("QuestData0"), "1,10,10,10,canGetReward,") << "stored at once, capped";
    EXPECT_TRUE(quests().ShowRedDot());
}

TEST_F(QuestSystemTest, PurchasesCountByTheItemsSlot) {
    storedValues["QuestData0"] = std::string("8,0,1,20,process,");  // a bike
    storedValues["QuestData1"] = std::string("9,0,1,20,process,");  // anything else
    Begin();
    game().events().BuyItem.Raise(17);  // a rider
    // Each target is 1, so a single purchase finishes a slot. The rider must fill only the slot
    // for other items and leave the bike slot at zero.
    EXPECT_EQ(slot(0).CurCompeletAmount, 0);
    EXPECT_EQ(slot(1).CurQuestState, QuestState::canGetReward);
    game().events().BuyItem.Raise(7);  // a bike
    EXPECT_EQ(slot(0).CurQuestState, QuestState::canGetReward);
    game().events().BuyItem.Raise(999999);  // unknown: logged, nothing counted
    EXPECT_TRUE(LogHas("999999"));
}

TEST_F(QuestSystemTest, AClaimPaysOnceAndTheLastOneOpensTheBox) {
    Begin();
    const int start = data().Diamond;
    EXPECT_EQ(quests().GetReward(0), 0) << "not finished yet";
    // Finished and claimed out of slot order, so nothing may rely on slot 0 coming first.
    for (int i : {2, 1, 0}) quests().GMCompletedQuest(i);
    EXPECT_EQ(quests().GetReward(2), 10);
    EXPECT_EQ(quests().GetReward(2), 0) << "a second tap finds nothing";
    EXPECT_EQ(quests().GetReward(1), 20);
    EXPECT_EQ(quests().GetReward(0), 10);
    // Three of four are claimed, which is not enough for the box.
    EXPECT_FALSE(quests().CanGetBoxReward);
    quests().GMCompletedQuest(3);
    quests().GetReward(3);
    // 10 + 20 + 10 and the final 10 make 50. Comparing with the starting amount keeps the check
    // free of the profile's initial diamonds.
    EXPECT_EQ(data().Diamond - start, 50);
    EXPECT_TRUE(quests().IsAllQuestCompleted());
    EXPECT_TRUE(quests().CanOpenBox());
    EXPECT_TRUE(quests().ShowRedDot());
    // Written at once, so a box that was earned but not opened outlasts a restart.
    EXPECT_EQ(game().prefs().GetString("CanGetBoxReward"), "True");
}

TEST_F(QuestSystemTest, AVideoFinishesAQuestInProgressOnlyIfItIsStillThere) {
    Begin();
    VideosAnswer(true);
    const int start = data().Diamond;
    int paid = -1;
    // The slot stands at 0 of 2, so the video both completes the quest and pays its 20 in one
    // step.
    quests().GetRewardByLookAD(1, [&](int n) { paid = n; });
    EXPECT_EQ(paid, 20);
    EXPECT_EQ(slot(1).CurQuestState, QuestState::waitingRefresh);

    // A video that answers after the day's new set was drawn pays nothing.
    std::function<void(bool)> pending;
    daily().rewardedVideo = [&](std::string_view, std::function<void(bool)> done) {
        pending = std::move(done);
    };
    quests().GetRewardByLookAD(0, [&](int n) { paid = n; });
    // The new set is drawn between the request and its answer. The late answer must not complete
    // or pay whatever quest now sits in that slot.
    quests().DailyRefresh();
    ASSERT_TRUE(pending);
    pending(true);
    // The earlier value was 20, so a 0 here proves that the callback did run and reported no
    // payment.
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(data().Diamond - start, 20);
    EXPECT_EQ(slot(0).CurQuestState, QuestState::process);

    VideosAnswer(false);
    quests().GetRewardByLookAD(0, [&](int n) { paid = n; });
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(slot(0).CurQuestState, QuestState::process);
}

TEST_F(QuestSystemTest, TheFirstBoxPaysAnItemAndAnOwnedOnePaysItsSubstitute) {
    Begin();
    VideosAnswer(true);
    // With these two owned, an item prize is either 401, still new, or one that must be replaced
    // by its substitute.
    for (int id : {202, 302}) data().AddOwned(id);  // of the item rows only 401 is new
    std::set<EnumRewardType> kinds;
    bool owned401 = false;
    for (int round = 0; round < 6; ++round) {
        ClaimAll();
        std::optional<QuestSystem::BoxPrize> prize;
        // The test's video answers immediately, so the prize is filled in by the time this call
        // returns.
        quests().GetBoxRewardByLookAD([&](std::optional<QuestSystem::BoxPrize> p) { prize = p; });
        ASSERT_TRUE(prize);
        if (round == 0) {
            EXPECT_EQ(prize->row.type, EnumRewardType::item) << "the first box holds an item row";
        }
        // 401 is new the first time it comes up; owned items always pay their substitute.
        if (prize->row.type == EnumRewardType::item) {
            // Compared before the flag is updated. The first 401 expects no substitute and then
            // sets the flag, so a later 401 expects one; other items expect one from the start.
            EXPECT_EQ(prize->substitute, prize->row.args != 401 || owned401);
            owned401 = owned401 || prize->row.args == 401;
            EXPECT_TRUE(data().IsOwned(401) == owned401);
        }
        kinds.insert(prize->row.type);
        EXPECT_FALSE(quests().CanOpenBox());
        // Starts out holding a prize, so the check below passes only if the callback ran and
        // cleared it.
        std::optional<QuestSystem::BoxPrize> again = QuestSystem::BoxPrize{};
        quests().GetBoxRewardByLookAD([&](std::optional<QuestSystem::BoxPrize> p) { again = p; });
        EXPECT_FALSE(again) << "one box per set";
        // Starts a new set, without which the next round would find no box to open.
        quests().ResetQuest();
    }
    EXPECT_FALSE(quests().IsFirstTimeOpen);
    EXPECT_GT(kinds.size(), 1u) << "later boxes draw from every row";
}

TEST_F(QuestSystemTest, AnOwnedItemPrizePaysTheSubstitute) {
    Begin();
    VideosAnswer(true);
    int boxes = 0;
    game().events().UIGetQuestBox.Add([&](const QuestRewardBoxEntity&) { ++boxes; });
    // The first box pays an item row, and with all three items owned that row has to turn into its
    // substitute.
    for (int id : {202, 302, 401}) data().AddOwned(id);
    ClaimAll();
    // Read after the claims, whose 50 diamonds would otherwise be counted as part of the prize.
    const int coins = data().coins, diamonds = data().Diamond;
    std::optional<QuestSystem::BoxPrize> prize;
    quests().GetBoxRewardByLookAD([&](std::optional<QuestSystem::BoxPrize> p) { prize = p; });
    ASSERT_TRUE(prize);
    EXPECT_TRUE(prize->substitute);
    EXPECT_EQ(prize->paidType, prize->row.discountType);
    EXPECT_EQ(prize->paidAmount, prize->row.discountAmount);
    // The substitute is paid in coins or diamonds, so the gain is measured in the wallet that the
    // prize names.
    const int gained =
        prize->paidType == EnumRewardType::gold ? data().coins - coins : data().Diamond - diamonds;
    EXPECT_EQ(gained, prize->row.discountAmount);
    EXPECT_EQ(boxes, 1) << "the page hears of the prize";
}

TEST_F(QuestSystemTest, RedrawsNeverRepeatATypeAndTheDailyResetRestoresEverything) {
    Begin();
    VideosAnswer(true);
    ClaimAll();
    // The box is opened first, since the redraw follows a set that is fully used up.
    quests().GetBoxRewardByLookAD();
    ASSERT_TRUE(quests().CanRefreshByAD());
    const int before0 = slot(0).ID;
    bool redrawn = false;
    quests().RefreshByAD([&](bool r) { redrawn = r; });
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(quests().CurRefreshTimes, game().config().dailyQuestRefreshes - 1);
    // The slot must change its type too; the same quest with its progress reset would not count as
    // a redraw.
    EXPECT_NE(slot(0).ID, before0);
    std::set<int> ids;
    for (const QuestObject& q : quests().QuestList()) {
        ids.insert(q.ID);
        EXPECT_EQ(q.CurQuestState, QuestState::process);
    }
    EXPECT_EQ(ids.size(), 4u) << "no two slots share a type";

    // The next game day: a full set, no box, every redraw back.
    quests().CurRefreshTimes = 0;
    // This is the very first moment of the next game day, so the check also covers the boundary
    // itself.
    game().clock().SetNow(RefreshSystem::GameDayStart(now).AddDays(1));
    daily().refresh().CheckDailyRefresh();
    EXPECT_EQ(quests().CurRefreshTimes, game().config().dailyQuestRefreshes);
    EXPECT_FALSE(quests().CanGetBoxReward);
    for (const QuestObject& q : quests().QuestList()) EXPECT_EQ(q.CurQuestState, QuestState::process);
    EXPECT_FALSE(quests().ShowRedDot());
}

TEST_F(QuestSystemTest, AStoredTypeTheTableLostIsDroppedAndRedrawn) {
    storedValues["QuestData1"] = std::string("999,3,10,10,process,");
    storedValues["QuestData2"] = std::string("garbage");
    storedValues["QuestData3"] = std::string("1,0,10,10,process,");  // repeats slot 0
    Begin();
    EXPECT_TRUE(LogHas("no longer has"));
    EXPECT_TRUE(LogHas("QuestData2"));
    // Slot 0 is the one usable record and must be kept, while the other three are drawn anew
    // around it.
    EXPECT_EQ(slot(0).ID, 1);
    std::set<int> ids;
    for (const QuestObject& q : quests().QuestList()) {
        ASSERT_NE(q.QuestDataEntity, nullptr);
        // The lost type had a progress of 3, so zero in each slot shows that nothing was carried
        // over to its replacement.
        EXPECT_EQ(q.CurCompeletAmount, 0);
        ids.insert(q.ID);
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(999), 0u);
}

TEST_F(QuestSystemTest, QuestsAndTheirProgressSurviveARestart) {
    Begin();
    CompetitionRecord race;
    race.rotTimes = 3;
    race.isCompleted = true;
    // Fifth place finishes the race without winning it, so the spin and finish slots move and the
    // win slot waits for the forced completion below.
    race.playerRank = 5;
    game().events().CompleteGame.Raise(race);
    quests().GMCompletedQuest(1);
    VideosAnswer(true);
    std::vector<std::string> before;
    // Taken as text, because the quest objects belong to the systems that the restart throws away.
    for (const QuestObject& q : quests().QuestList()) before.push_back(q.ToText());
    Again();
    std::vector<std::string> after;
    for (const QuestObject& q : quests().QuestList()) after.push_back(q.ToText());
    EXPECT_EQ(after, before);
    EXPECT_EQ(slot(0).CurCompeletAmount, 3);
    EXPECT_EQ(slot(1).CurQuestState, QuestState::canGetReward);
    EXPECT_TRUE(quests().ShowRedDot()) << "the recount at start tells the menu";
}

TEST_F(QuestSystemTest, ARedrawCountOfZeroStaysZeroAfterARestart) {
    // One redraw is left, so using it brings the stored count to zero. A restart must read that
    // zero as a real value and not as a missing one that falls back to the full allowance.
    storedValues["CurRefreshTimes"] = 1;
    Begin();
    VideosAnswer(true);
    ClaimAll();
    quests().GetBoxRewardByLookAD();
    quests().RefreshByAD();
    EXPECT_EQ(quests().CurRefreshTimes, 0);
    EXPECT_FALSE(quests().CanRefreshByAD());
    // Claiming the redrawn set earns a second box, left unopened so the restart has one to bring
    // back.
    ClaimAll();
    Again();
    EXPECT_EQ(quests().CurRefreshTimes, 0);
    EXPECT_TRUE(quests().CanOpenBox()) << "the box of the second set waits";
}

}  // namespace
}  // namespace fr::test
