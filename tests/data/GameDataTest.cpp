/*
 * Runs the player profile through starts, saves and races against a memory store, a clock set by
 * hand and a small item catalogue. The fixture keeps the store, and each call to its Start helper
 * builds a new profile on it, so a test plays several runs of the game by storing keys, starting,
 * changing fields, saving and starting again. Reading happens while the profile is initialised;
 * regular saving begins with the profile's own Start and goes on through Update and loss of focus.
 * Race results reach the profile through the shared event hub and not by direct calls.
 */
#include "game/data/GameData.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/i18n/Localization.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/random/Random.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/StoredForms.hpp"
#include "game/data/TableBundle.hpp"
#include "game/race/CompetitionRecord.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr {
namespace {

// The second model name gets the suffix _2, so the path tests can tell which of the two model
// fields a path was built from.
ItemEntity Item(int id, const char* type, const char* model, int order = 0) {
    ItemEntity item;
    item.itemID = id;
    item.itemType = type;
    item.itemModel = model;
    item.itemModel1 = std::string(model) + "_2";
    item.order = order;
    return item;
}

// A 0 for a part means the suit does not use that slot. The second bonus is optional and defaults
// to none.
SuitDataEntity Suit(int id, int bike, int rider, int mark, int turbo, SuitAddType a, int aValue,
                    SuitAddType b = SuitAddType::none, int bValue = 0) {
    SuitDataEntity suit;
    suit.id = id;
    suit.bikeID = bike;
    suit.riderID = rider;
    suit.markID = mark;
    suit.turboID = turbo;
    suit.addTypeA = a;
    suit.addTypeAValue = aValue;
    suit.addTypeB = b;
    suit.addTypeBValue = bValue;
    return suit;
}

Catalogue SmallCatalogue() {
    Catalogue c;
    // The bikes are listed against their order values and the other rows keep order 0, so the list
    // is unsorted as it stands and a start has to sort it.
    c.SetItems({Item(3, "bike", "bike_03", 2), Item(2, "bike", "bike_02", 1), Item(11, "rider", "rider_11"),
                Item(12, "rider", "rider_12"), Item(200, "mark", "mark_200"), Item(201, "mark", "mark_201"),
                Item(300, "turbo", "turbo_300"), Item(301, "turbo", "turbo_301"),
                Item(400, "action", "Dance")});
    c.SetSuits({
        Suit(7, 3, 12, 0, 0, SuitAddType::N2OSpeed, 20),
        Suit(8, 3, 11, 0, 0, SuitAddType::rotGold, 50),  // same bike again: never counts
        Suit(9, 0, 0, 201, 301, SuitAddType::rotGold, 10, SuitAddType::landAngel, 5),
        Suit(10, 2, 12, 0, 0, SuitAddType::rotGold, 10),
    });
    // Five stages, numbered from 1. The highest one is also the upper limit that a stored stage
    // level is clamped to.
    std::vector<StageEntity> stages;
    for (int id = 1; id <= 5; ++id) {
        StageEntity stage;
        stage.mapId = id;
        stage.mapIcon = "stage_" + std::to_string(id);
        stages.push_back(stage);
    }
    c.SetStages(stages);
    return c;
}

class GameDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log.SetCapture(true);
        // Noon lies well past the one o'clock daily reset, so tests that do not set the clock stay
        // clear of that border.
        clock.SetNow(DateTime::FromCivil(2024, 3, 10, 12, 0));
        // The folder carries the test's name so that tests running side by side do not share one.
        // It is cleared first, since a run that was cut off may have left files behind.
        folder =
            std::filesystem::temp_directory_path() /
            ("fr_gamedata_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Small limits let a test cross them within a few races; five levels make the folding easy
        // to work out by hand.
        config.topThreeProtectTrigger = 3;
        config.topThreeProtectRaces = 2;
        config.firstPlaceProtectTrigger = 3;
        config.levelCount = 5;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // One start of the game on the current store.
    std::unique_ptr<GameData> Start(std::string deviceLanguage = "en_US",
                                    const TableBundle* bundle = nullptr) {
        auto data = std::make_unique<GameData>(prefs, clock, log, events, folder, std::move(deviceLanguage));
        // The tables and stored values are read first and the config is attached after. The
        // profile's own Start is not called here, so a test that needs the first save has to call
        // it.
        data->InitPlayerData(SmallCatalogue(), bundle);
        data->AttachConfig(config);
        return data;
    }

    // A player who finished the tutorial in an earlier run.
    void StoreReturningPlayer() {
        // A stored 0 marks the tutorial as done. Without this key the start takes the player for a
        // new one and clears the store, along with everything a test has put there.
        prefs.SetInt("isNoviceGuide", 0);
        prefs.SetInt("AlbumUnlockLv", 1);
    }

    Log log;
    // Holds a pointer to the log, so the log has to be declared above it: members are built in
    // this order and destroyed in reverse.
    MemoryPrefsStore prefs{&log};
    Clock clock;
    EventManager events;
    GameConfig config;
    std::filesystem::path folder;
};

TEST_F(GameDataTest, FirstStartClearsTheStoreAndHandsOutTheStartingKit) {
    prefs.SetInt("QuestProgress_1", 4);  // another feature's key from an earlier install
    auto data = Start();

    EXPECT_FALSE(prefs.HasKey("QuestProgress_1"));
    EXPECT_EQ(data->HaveSkinList, (std::vector<int>{2, 11, 200, 300, 400}));
    EXPECT_EQ(data->CurrentUseBikeId, 2);
    EXPECT_EQ(data->CurrentUseRiderId, 11);
    EXPECT_EQ(data->CurrentUseMarkId, 200);
    EXPECT_EQ(data->CurrentUseTurboId, 300);
    EXPECT_EQ(data->CurrentUseActionId, 400);
    EXPECT_EQ(data->coins, 100);
    EXPECT_EQ(data->Diamond, 0);
    EXPECT_EQ(data->CurrentStageLevel, 1);
    EXPECT_EQ(data->isNoviceGuide, 1);
    EXPECT_EQ(data->NewUser, 1);
    EXPECT_TRUE(data->EludeAllItem);
    EXPECT_TRUE(data->CloseAITransfer);
    EXPECT_EQ(data->CurrentLanguage, "EN");
    // The clock says noon, but only the day is kept, as midnight.
    EXPECT_EQ(data->RegisterTime, DateTime::FromCivil(2024, 3, 10));
    EXPECT_EQ(prefs.GetString("RegisterTimeTicks"), std::to_string(DateTime::FromCivil(2024, 3, 10).Ticks()));
}

TEST_F(GameDataTest, APlayerWhoQuitDuringTheTutorialStartsOver) {
    // A stored 1 means the tutorial was never finished, so everything below counts as a first
    // start: 950 coins become 100 and bike 3 is lost.
    prefs.SetInt("isNoviceGuide", 1);
    prefs.SetInt("coins", 950);
    prefs.SetString("haveBikeStr", "2,11,200,300,400,3,");
    prefs.SetInt("CurrentUseBikeId", 3);
    auto data = Start();
    EXPECT_EQ(data->coins, 100);
    EXPECT_EQ(data->CurrentUseBikeId, 2);
    EXPECT_FALSE(data->IsOwned(3));
    // The wipe removes the key, and reading the profile does not write the coins back; that takes
    // a save.
    EXPECT_FALSE(prefs.HasKey("coins"));
}

TEST_F(GameDataTest, AReturningPlayerKeepsValuesAndOwnsTheDefaultsWithoutRepeats) {
    StoreReturningPlayer();
    prefs.SetInt("coins", 950);
    prefs.SetString("haveBikeStr", "2,11,3,");  // an old list without the default mark/turbo/action
    prefs.SetInt("CurrentUseBikeId", 3);

    // Each round saves the completed list and the next one reads it again, so a start that added
    // the defaults without checking would make the list grow from run to run.
    for (int run = 0; run < 3; ++run) {
        auto data = Start();
        data->Start();  // first save at once
        EXPECT_EQ(data->coins, 950);
        EXPECT_EQ(data->CurrentUseBikeId, 3);
        EXPECT_EQ(data->isNoviceGuide, 0);
        EXPECT_EQ(data->NewUser, 0);
        EXPECT_EQ(std::set<int>(data->HaveSkinList.begin(), data->HaveSkinList.end()),
                  (std::set<int>{2, 3, 11, 200, 300, 400}));
        // The set above hides repeats, so the plain size is checked as well: three stored ids and
        // three added defaults make six.
        EXPECT_EQ(data->HaveSkinList.size(), 6u) << "run " << run;
    }
    EXPECT_EQ(ParseIdList(prefs.GetString("haveBikeStr")).size(), 6u);
}

TEST_F(GameDataTest, AWornItemTheTableNoLongerHasFallsBackToTheSlotsStartingItem) {
    StoreReturningPlayer();
    prefs.SetString("haveBikeStr", "2,3,11,4242,");
    prefs.SetInt("CurrentUseBikeId", 4242);  // a downloaded table dropped it
    prefs.SetInt("CurrentUseRiderId", 11);
    auto data = Start();
    EXPECT_EQ(data->CurrentUseBikeId, GameData::kDefaultBikeId);
    EXPECT_EQ(data->CurrentUseRiderId, 11);
    int lines = 0;
    // The comparison gives 0 or 1 for each line, so this counts the lines that mention the id. The
    // loss has to be reported once, not again at every use.
    for (const std::string& line : log.Captured()) lines += line.find("4242") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(GameDataTest, StoredOwnedListForms) {
    struct Case {
        const char* stored;
        std::vector<int> owned;
    };
    // An empty list gains the mark, action and turbo defaults in that order, but no bike or rider.
    // In the last case the repeats collapse to 200 and 5, then 400 and 300 follow; 5 stays owned
    // although the catalogue has no such item.
    const Case cases[] = {
        {"2,11,200,300,400,", {2, 11, 200, 300, 400}},
        {"", {200, 400, 300}},
        {"200,200,5,5,", {200, 5, 400, 300}},
    };
    for (const Case& c : cases) {
        prefs.DeleteAll();
        StoreReturningPlayer();
        prefs.SetString("haveBikeStr", c.stored);
        prefs.SetInt("CurrentTrySkinId", 1);  // keep the trial clean-up out of this case
        auto data = Start();
        EXPECT_EQ(data->HaveSkinList, c.owned) << '"' << c.stored << '"';
        // The save writes the repaired list, so the store no longer holds the repeats or the gaps.
        data->SaveData();
        EXPECT_EQ(prefs.GetString("haveBikeStr"), IdListText(c.owned));
    }
}

TEST_F(GameDataTest, TrialCleanUpPutsBackTheItemsWornBefore) {
    StoreReturningPlayer();
    prefs.SetString("haveBikeStr", "2,11,200,300,400,");
    // Neither bike 3 nor mark 201 is in the owned list and no running trial is stored, so both
    // slots go back to the items in their TryBefore keys. The rider has no such key and ends up
    // with the starting rider.
    prefs.SetInt("CurrentUseBikeId", 3);  // on trial when the game closed
    prefs.SetInt("CurrentUseMarkId", 201);
    prefs.SetInt("TryBeforeBikeSkinId", 2);
    prefs.SetInt("TryBeforeMarkSkinId", 200);
    auto data = Start();
    EXPECT_EQ(data->CurrentUseBikeId, 2);
    EXPECT_EQ(data->CurrentUseMarkId, 200);
    EXPECT_EQ(data->CurrentUseRiderId, 11);

    prefs.SetInt("CurrentTrySkinId", 3);  // a trial still running keeps its item
    prefs.SetInt("CurrentUseBikeId", 3);
    EXPECT_EQ(Start()->CurrentUseBikeId, 3);
}

TEST_F(GameDataTest, DailyResetTurnsAtOneInTheMorning) {
    struct Case {
        int hour, minute;
        bool resets;
    };
    // The stored flag is a day old in every case, so the time alone decides: 0:59 still belongs to
    // the previous day and 1:00 is the first minute that resets.
    const Case cases[] = {{0, 30, false}, {0, 59, false}, {1, 0, true}, {23, 0, true}};
    for (const Case& c : cases) {
        prefs.DeleteAll();
        StoreReturningPlayer();
        // The flag's text is its own key name followed by the date, and the start compares it with
        // the current day.
        prefs.SetString("TodayFlag", "TodayFlag" + DateTime::FromCivil(2024, 3, 9).ToString());
        prefs.SetInt("TodayIsGetGift", 1);
        prefs.SetInt("FAAutoShow", 0);
        clock.SetNow(DateTime::FromCivil(2024, 3, 10, c.hour, c.minute));
        auto data = Start();
        const std::string today = "TodayFlag" + DateTime::FromCivil(2024, 3, 10).ToString();
        EXPECT_EQ(data->TodayIsGetGift, c.resets ? 0 : 1) << c.hour << ":" << c.minute;
        EXPECT_EQ(data->FAAutoShow, c.resets ? 1 : 0) << c.hour << ":" << c.minute;
        // Without a reset the old flag has to stay, or the reset due after one o'clock would be
        // skipped.
        EXPECT_EQ(prefs.GetString("TodayFlag"), c.resets ? today : "TodayFlag03/09/2024 00:00:00");
        // The reset has to be in the store already, since no save has run at this point.
        EXPECT_EQ(prefs.GetInt("TodayIsGetGift"), c.resets ? 0 : 1);
    }
    // Already reset today: a second start that day changes nothing.
    auto data = Start();
    data->TodayIsGetGift = 1;
    data->SaveData();
    // Puts a 1 into the store by hand, so that a second reset on the same day would be seen as a
    // 0.
    prefs.SetInt("TodayIsGetGift", 1);
    EXPECT_EQ(Start()->TodayIsGetGift, 1);
}

TEST_F(GameDataTest, StoredValuesOfTheWrongFormReadAsMissingAndAreLogged) {
    StoreReturningPlayer();
    prefs.SetString("coins", "lots");
    prefs.SetString("LastSignTimeTicks", "yesterday");
    prefs.SetString("EludeAllItem", "maybe");
    // This flag is stored as the text True or False, so a number counts as the wrong form and the
    // default, on, is used.
    prefs.SetInt("CloseAITransfer", 0);
    prefs.SetString("LastDailyRefreshTime", "12:00");
    // Ids and values are paired by position. The unreadable x takes its partner 2 with it, leaving
    // 5 with 1 and 7 with 3; dropping only the id would have given 7 the value 2.
    prefs.SetString("skinIdStr", "5,x,7,");
    prefs.SetString("skinValueStr", "1,2,3,");
    prefs.SetString("Sensitivity", "high");
    // An unknown language counts as missing, and the device language passed to Start decides
    // instead: zh-Hans gives CN.
    prefs.SetString("CurrentLanguage", "Klingon");
    prefs.SetInt("PlayerName", 12);

    // Declared ahead of the check because the macro puts its statement in a block of its own, and
    // a variable declared inside would be gone afterwards.
    std::unique_ptr<GameData> data;
    ASSERT_NO_THROW(data = Start("zh-Hans"));
    EXPECT_EQ(data->coins, 100);
    EXPECT_EQ(data->LastSignTimeTicks, 0);
    EXPECT_TRUE(data->EludeAllItem);
    EXPECT_TRUE(data->CloseAITransfer);
    EXPECT_EQ(data->LastDailyRefreshTime.Ticks(), 0);
    EXPECT_EQ(data->SkinProgressDictionary, (std::map<int, int>{{5, 1}, {7, 3}}));
    EXPECT_EQ(data->Sensitivity, 0.5f);
    EXPECT_EQ(data->CurrentLanguage, "CN");
    EXPECT_EQ(data->PlayerName, "");
    for (const char* key :
         {"coins", "LastSignTimeTicks", "EludeAllItem", "CloseAITransfer", "LastDailyRefreshTime",
          "skinIdStr", "Sensitivity", "CurrentLanguage", "PlayerName"})
        EXPECT_TRUE(log.Contains(key)) << key;
}

TEST_F(GameDataTest, ADamagedTutorialMarkDoesNotWipeTheProfile) {
    // Text that is no number must not be read as an unfinished tutorial, because that would clear
    // the store and with it the coins and bike 3.
    prefs.SetString("isNoviceGuide", "zero");
    prefs.SetInt("coins", 950);
    prefs.SetString("haveBikeStr", "2,11,3,");
    auto data = Start();
    EXPECT_EQ(data->coins, 950);
    EXPECT_TRUE(data->IsOwned(3));
    EXPECT_TRUE(data->IsOwned(200));
    EXPECT_TRUE(log.Contains("isNoviceGuide"));
}

TEST_F(GameDataTest, ADamagedTutorialMarkOfAProfileWithProgressReadsAsDone) {
    prefs.SetString("isNoviceGuide", "zero");
    prefs.SetInt("coins", 950);
    prefs.SetInt("CurrentStageLevel", 1);
    // The save between the two starts writes the repaired mark. The second round shows that what
    // was written does not set off a wipe either.
    for (int start = 1; start <= 2; ++start) {
        auto data = Start();
        data->SaveData();
        EXPECT_EQ(data->isNoviceGuide, 0) << "start " << start;
        EXPECT_EQ(data->coins, 950) << "start " << start;
    }
}

TEST_F(GameDataTest, NumbersStoredAsTextReadAsNumbers) {
    StoreReturningPlayer();
    prefs.SetString("coins", "500");
    // Spaces around a number are accepted, but 12abc below is refused as a whole and not read as
    // 12.
    prefs.SetString("CurrentMapWinCount", " 2 ");
    prefs.SetString("Sensitivity", "0.5");
    prefs.SetString("Diamond", "12abc");  // not a number: missing, as before
    auto data = Start();
    EXPECT_EQ(data->coins, 500);
    EXPECT_EQ(data->CurrentMapWinCount, 2);
    EXPECT_FLOAT_EQ(data->Sensitivity, 0.5f);
    EXPECT_NE(data->Diamond, 12);
    EXPECT_TRUE(log.Contains("\"Diamond\""));
}

TEST_F(GameDataTest, ADamagedRegisterTimeIsRewrittenWithTheStartDay) {
    StoreReturningPlayer();
    prefs.SetString("RegisterTimeTicks", "yesterday");
    clock.SetNow(DateTime::FromCivil(2024, 3, 10, 12, 0));
    // The profile is a temporary and is gone at the end of this statement, so the repaired day can
    // only survive in the store. Three days later it must still be the 10th and not the 13th.
    Start();
    clock.SetNow(DateTime::FromCivil(2024, 3, 13, 12, 0));
    auto later = Start();
    EXPECT_EQ(later->RegisterTime, DateTime::FromCivil(2024, 3, 10, 0, 0));
    EXPECT_TRUE(log.Contains("RegisterTimeTicks"));
}

TEST_F(GameDataTest, StoredProgressOutsideItsRangeIsClampedAndReported) {
    struct Case {
        const char* key;
        int stored;
        int expected;
    };
    // The small catalogue has five stages.
    for (const Case& c : {Case{"coins", -40, 0}, Case{"Diamond", -1, 0}, Case{"CurrentStageLevel", 0, 1},
                          Case{"CurrentStageLevel", -1, 1}, Case{"CurrentStageLevel", 99999, 5},
                          Case{"CurrentStageLevel", 5, 5}, Case{"coins", 2147483647, 2147483647}}) {
        prefs.DeleteAll();
        StoreReturningPlayer();
        prefs.SetInt(c.key, c.stored);
        // Lines from earlier cases would otherwise satisfy the log check below.
        log.ClearCaptured();
        auto data = Start();
        // Any key other than coins and Diamond is read as the stage level, so a case with a new
        // key needs a branch here.
        const int read = std::string_view(c.key) == "coins"     ? data->coins
                         : std::string_view(c.key) == "Diamond" ? data->Diamond
                                                                : data->CurrentStageLevel;
        EXPECT_EQ(read, c.expected) << c.key << " " << c.stored;
        // Works in both directions: a clamped value has to be logged, and a value within range
        // must not be.
        EXPECT_EQ(log.Contains(std::string("\"") + c.key + "\" holds"), c.stored != c.expected)
            << c.key << " " << c.stored;
    }
}

CompetitionRecord Race(int rank, bool completed) {
    CompetitionRecord record;
    record.playerRank = rank;
    record.isCompleted = completed;
    return record;
}

TEST_F(GameDataTest, ProtectionSwitchesOnAfterThreeRacesOffThePodium) {
    StoreReturningPlayer();
    // Both flags start out on when nothing is stored, so they are stored as off here to make the
    // switching visible.
    prefs.SetString("EludeAllItem", "False");
    prefs.SetString("CloseAITransfer", "False");
    auto data = Start();
    ASSERT_FALSE(data->EludeAllItem);

    events.CompleteGame.Raise(Race(5, false));  // abandoned: changes nothing
    EXPECT_EQ(data->AccuNotGetTopThreeTimes, 0);
    EXPECT_EQ(data->AccuNotGetTopTimes, 0);

    // Ranks 5, 4 and 9 are neither podiums nor wins, so both counters climb together and reach
    // their triggers of 3 with the third race.
    events.CompleteGame.Raise(Race(5, true));
    events.CompleteGame.Raise(Race(4, true));
    EXPECT_FALSE(data->EludeAllItem);
    EXPECT_FALSE(data->CloseAITransfer);
    events.CompleteGame.Raise(Race(9, true));
    EXPECT_TRUE(data->EludeAllItem);
    EXPECT_TRUE(data->CloseAITransfer);
    EXPECT_EQ(data->AccuNotGetTopThreeTimes, 3);
    EXPECT_EQ(data->AccuGetTopThreeTimes, 0);

    // Two podiums (topThreeProtectRaces 2) switch it off again; a win also frees the catch-up.
    events.CompleteGame.Raise(Race(3, true));
    EXPECT_TRUE(data->EludeAllItem);
    EXPECT_TRUE(data->CloseAITransfer);
    // Rank 3 before was the first podium but no win, so it changed neither flag. This race is the
    // second podium and also a win, so both flags go off and both counters return to 0.
    events.CompleteGame.Raise(Race(1, true));
    EXPECT_FALSE(data->EludeAllItem);
    EXPECT_EQ(data->AccuNotGetTopThreeTimes, 0);
    EXPECT_FALSE(data->CloseAITransfer);
    EXPECT_EQ(data->AccuNotGetTopTimes, 0);

    data->SaveData();
    EXPECT_EQ(prefs.GetString("EludeAllItem"), "False");
    EXPECT_EQ(prefs.GetString("CloseAITransfer"), "False");
}

TEST_F(GameDataTest, StageFoldsIntoTheLevelCount) {
    auto data = Start();
    // The results match (stage - 1) % 5 + 1: 7 gives 2 and 23 gives 3. A plain remainder would
    // give 0 for 5 and 10, and there is no level 0.
    const std::pair<int, int> cases[] = {{1, 1}, {5, 5}, {7, 2}, {10, 5}, {11, 1}, {23, 3}};
    for (auto [stage, folded] : cases) {
        data->CurrentStageLevel = stage;
        EXPECT_EQ(data->getCurrentLevelByCountLevel(), folded) << stage;
    }
}

TEST_F(GameDataTest, SaveThenRestoreKeepsEveryField) {
    StoreReturningPlayer();
    auto a = Start();
    a->CurrentLanguage = "CN";
    a->keys = 2;
    a->openChest = 3;
    a->IsStartUseN2O = 1;
    a->TryBeforeBikeSkinId = 2;
    a->TryBeforeRiderSkinId = 11;
    a->TryBeforeMarkSkinId = 200;
    a->TryBeforeTurboSkinId = 300;
    a->TryBeforeActionSkinId = 400;
    a->CurrentTrySkinId = 3;
    a->coins = 12345;
    a->Diamond = 67;
    a->PlayerName = "骑手 7";
    a->CurrentStageLevel = 4;
    a->CurrentMapWinCount = 2;
    a->CurrentUseBikeId = 3;
    a->CurrentUseRiderId = 12;
    a->CurrentUseMarkId = 201;
    a->CurrentUseTurboId = 301;
    a->CurrentSignedDays = 9;
    // The added 1234567 fills the last digits, so a save that passed the value through a
    // floating-point number would come back different.
    a->LastSignTimeTicks = DateTime::FromCivil(2024, 3, 9, 8, 15, 2).Ticks() + 1234567;
    a->SoundSwitch = 0;
    a->MusicSwitch = 0;
    a->VibrateSwitch = 0;
    a->Sensitivity = 0.8f;
    a->IsRated = 1;
    a->GameCompletedTimes = 31;
    a->UnlockItemCount = 2;
    a->HaveSkinList = {2, 11, 200, 300, 400, 3, 12, 201, 301};
    a->SkinProgressDictionary = {{12, 2}, {3, 1}};
    a->FASkinProgressDictionary = {{201, 4}};
    a->AccuNotGetTopTimes = 1;
    a->AccuNotGetTopThreeTimes = 2;
    a->AccuGetTopThreeTimes = 1;
    a->EludeAllItem = false;
    a->CloseAITransfer = false;
    a->LastDailyRefreshTime = DateTime::FromCivil(2024, 3, 10, 1, 0, 3);
    a->AccuLookADTimes = 14;
    a->AccuLookADCompletedTimes = 12;
    a->NewUser = 0;
    a->AlbumUnlockLv = 3;
    // Deliberately not in ascending order: the list has to keep the order in which the suits were
    // completed, as the stored text 9,7, shows further down.
    a->UsedSuitID = {9, 7};
    a->NewSuitTimes = 2;
    a->SaveData();
    a->setCurrentMapWinCount();
    // Fields other features write on their own keys.
    prefs.SetInt("FAAutoShow", 0);
    prefs.SetInt("DiscountActivityEDate", 1710000000);
    prefs.SetInt("TodayIsGetGift", 1);
    prefs.SetInt("IsFirstRevive", 1);
    prefs.SetInt("IsFirstResult", 1);
    prefs.SetInt("DActiveSuitSkinShow", 1);
    prefs.SetString("DActiveTodayFlag", "03/10/2024");
    // Today's date keeps the next start from running the daily reset, which would turn
    // TodayIsGetGift and FAAutoShow back and spoil the comparison.
    prefs.SetString("TodayFlag", "TodayFlag" + clock.Now().Date().ToString());
    // The object gets the same values as the store, because the expected state is taken from the
    // object while the second profile reads the store.
    a->FAAutoShow = 0;
    a->DiscountActivityEDate = 1710000000;
    a->TodayIsGetGift = 1;
    a->IsFirstRevive = 1;
    a->IsFirstResult = 1;
    a->DActiveSuitSkinShow = 1;
    a->DActiveTodayFlag = "03/10/2024";
    a->TodayFlag = "TodayFlag" + clock.Now().Date().ToString();
    a->ResetSuitAdd();  // wearing suits 7 (3+12) and 9 (201+301): last completed 7 is worn
    const nlohmann::json before = a->ToJson();
    // The first profile has to go before the second start, so that two profiles do not listen to
    // the same hub and only the store carries the state over.
    a.reset();

    auto b = Start();
    EXPECT_EQ(b->ToJson(), before) << b->ToJson().dump(1) << "\n" << before.dump(1);
    EXPECT_EQ(prefs.GetString("LastSignTimeTicks"), std::to_string(b->LastSignTimeTicks));
    EXPECT_EQ(prefs.GetString("UsedSuitIDStr"), "9,7,");
    // The progress was assigned with 12 first, but a map runs in ascending key order, so 3 is
    // written first and its value 1 leads the other list.
    EXPECT_EQ(prefs.GetString("skinIdStr"), "3,12,");
    EXPECT_EQ(prefs.GetString("skinValueStr"), "1,2,");
}

TEST_F(GameDataTest, SavesAtStartEveryTwoSecondsOfGameTimeAndOnFocusLoss) {
    auto data = Start();
    data->coins = 150;
    data->Start();
    EXPECT_EQ(prefs.GetInt("coins"), 150);

    data->coins = 160;
    // Six steps of 0.25 make 1.5 seconds, short of the two-second interval; the 0.5 below reaches
    // it exactly. These fractions are exact in binary, so the sum does not drift past or below 2.
    for (int i = 0; i < 6; ++i) data->Update(0.25f);  // 1.5 s
    EXPECT_EQ(prefs.GetInt("coins"), 150);
    data->Update(0.5f);
    EXPECT_EQ(prefs.GetInt("coins"), 160);

    data->coins = 170;
    // Gaining focus does not save; only losing it does.
    data->OnApplicationFocus(true);
    EXPECT_EQ(prefs.GetInt("coins"), 160);
    data->OnApplicationFocus(false);
    EXPECT_EQ(prefs.GetInt("coins"), 170);
}

// A save leaves values the store already holds alone, yet every key still ends up holding the
// profile's text, even one changed in the store since the last save.
TEST_F(GameDataTest, ASaveWritesWhatDiffersFromTheStoreInTheStoredForms) {
    auto data = Start();
    data->SaveData();
    // The commit settles the changes of the first save, so anything pending after the second save
    // was written by that save.
    ASSERT_TRUE(prefs.Commit());
    data->SaveData();
    EXPECT_FALSE(prefs.HasPendingChanges()) << "an unchanged profile wrote its keys again";

    struct Case {
        std::vector<int> owned;
        std::map<int, int> progress;
        int64_t ticks;
    };
    // The cases cover an empty profile, ordinary values, the ends of the int range with negative
    // ids, and a progress of 0, which has to stay in the lists like any other value.
    const Case cases[] = {
        {{}, {}, 0},
        {{2, 11, 200, 300, 400},
         {{12, 2}, {3, 1}},
         DateTime::FromCivil(2024, 3, 9, 8, 15, 2).Ticks() + 1234567},
        {{INT_MIN, -5, 0, INT_MAX}, {{INT_MIN, INT_MAX}, {-1, -1}}, 3'155'378'975'999'999'999},
        {{7}, {{1, 0}}, 1},
    };
    for (const Case& c : cases) {
        data->HaveSkinList = c.owned;
        data->UsedSuitID = c.owned;
        data->SkinProgressDictionary = c.progress;
        data->LastSignTimeTicks = c.ticks;
        data->SaveData();
        std::vector<int> ids, values;
        // The map yields its ids in ascending order, and the expected texts rely on the save
        // writing them in that same order.
        for (const auto& [id, value] : c.progress) {
            ids.push_back(id);
            values.push_back(value);
        }
        EXPECT_EQ(prefs.GetString("haveBikeStr"), IdListText(c.owned));
        EXPECT_EQ(prefs.GetString("UsedSuitIDStr"), IdListText(c.owned));
        EXPECT_EQ(prefs.GetString("skinIdStr"), IdListText(ids));
        EXPECT_EQ(prefs.GetString("skinValueStr"), IdListText(values));
        EXPECT_EQ(prefs.GetString("LastSignTimeTicks"), Int64Text(c.ticks));
    }

    // Something else wrote the store since the last save: the next save puts the profile back.
    ASSERT_TRUE(prefs.Commit());
    // A changed text, a changed number and a missing key. A save that compared only with what it
    // wrote last time would take all three for up to date.
    prefs.SetString("haveBikeStr", "99,");
    prefs.SetInt("coins", 1);
    prefs.DeleteKey("LastSignTimeTicks");
    ASSERT_TRUE(prefs.Commit());
    data->SaveData();
    // The last case of the table above is still in the profile, hence the 7 here and the tick
    // value 1 below.
    EXPECT_EQ(prefs.GetString("haveBikeStr"), "7,");
    EXPECT_EQ(prefs.GetInt("coins"), data->coins);
    EXPECT_EQ(prefs.GetString("LastSignTimeTicks"), "1");
}

TEST_F(GameDataTest, DevelopmentWipeClearsEverythingAndStopsSaving) {
    std::filesystem::create_directories(folder / "ABData");
    std::ofstream(folder / "ABData" / "tablebundle") << "{}";
    auto data = Start();
    data->Start();
    ASSERT_TRUE(prefs.HasKey("coins"));

    data->OnDeleteAll();
    EXPECT_EQ(prefs.Size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder / "ABData" / "tablebundle"));
    EXPECT_FALSE(data->isSaveData);
    EXPECT_TRUE(data->quitRequested());

    // Five seconds exceed the save interval, so this would normally save. The next two calls try
    // the other ways to save, and none may write to the emptied store.
    data->Update(5.0f);
    data->OnApplicationFocus(false);
    data->SaveData();
    EXPECT_EQ(prefs.Size(), 0u);

    std::filesystem::remove_all(folder / "ABData");
    // A fresh profile is needed, since the first one has already stopped saving. A missing file is
    // a normal case here and must not be logged as a failed deletion.
    Start()->OnDeleteAll();  // no cached bundle: nothing to delete, no complaint
    EXPECT_FALSE(log.Contains("cannot delete"));
}

TEST_F(GameDataTest, SuitBonusesFollowTheEquippedItems) {
    auto data = Start();
    // 1 is the neutral factor, and every bonus type has an entry even when no suit is complete, so
    // readers need no check for a missing one.
    for (const auto& [type, factor] : data->curSuitAdd) EXPECT_EQ(factor, 1.0f) << static_cast<int>(type);
    EXPECT_EQ(data->curSuitAdd.size(), 8u);

    // Bike 3 with rider 12 is suit 7 (N2OSpeed +20); suit 8 shares the bike and never counts.
    data->CurrentUseBikeId = 3;
    data->CurrentUseRiderId = 12;
    data->ResetSuitAdd();
    // The value is a percentage on top of the neutral factor: 1 + 20 / 100 = 1.2.
    EXPECT_FLOAT_EQ(data->curSuitAdd[SuitAddType::N2OSpeed], 1.2f);
    EXPECT_EQ(data->curSuitAdd[SuitAddType::rotGold], 1.0f);
    EXPECT_EQ(data->GetCurSetIDOfBikeRider(), 7);
    EXPECT_EQ(data->UsedSuitID, (std::vector<int>{7}));
    // A suit completed for the first time sets the counter to 3; putting it on again must not.
    EXPECT_EQ(data->NewSuitTimes, 3);

    data->NewSuitTimes = 1;
    data->ResetSuitAdd();  // worn again: the easing is not renewed
    EXPECT_EQ(data->NewSuitTimes, 1);

    // Bike 3 with rider 11 matches the first bike-3 suit's bike only: no suit.
    data->CurrentUseRiderId = 11;
    data->NewSuitTimes = 2;
    data->ResetSuitAdd();
    // Suit 8 is exactly bike 3 with rider 11, yet it does not count: the search by bike stops at
    // suit 7, whose rider is 12.
    EXPECT_EQ(data->GetCurSetIDOfBikeRider(), 0);
    EXPECT_EQ(data->NewSuitTimes, 0);  // the last completed suit was taken off

    // Suit 10 (bike 2 + rider 12) and suit 9 (mark 201 + turbo 301) both add rotGold 10.
    data->CurrentUseBikeId = 2;
    data->CurrentUseRiderId = 12;
    data->CurrentUseMarkId = 201;
    data->CurrentUseTurboId = 301;
    data->ResetSuitAdd();
    // Percentages of the same type are added, 1 + 0.10 + 0.10 = 1.2; multiplying the factors would
    // give 1.21.
    EXPECT_FLOAT_EQ(data->curSuitAdd[SuitAddType::rotGold], 1.2f);
    EXPECT_FLOAT_EQ(data->curSuitAdd[SuitAddType::landAngel], 1.05f);
    EXPECT_EQ(data->GetCurSetIDOfTurboMark(), 9);
    // Suits are appended as they are first completed: 7 from earlier, then bike and rider with 10
    // before turbo and mark with 9.
    EXPECT_EQ(data->UsedSuitID, (std::vector<int>{7, 10, 9}));
}

TEST_F(GameDataTest, TablesComeSortedAndTheBundleReplacesItsTables) {
    TableBundle bundle;
    nlohmann::json stage = {{"mapId", 1}, {"mapIcon", "from_bundle"}};
    // The bundle brings only a stage table, so the items still come from the built-in catalogue,
    // as the checks further down rely on.
    bundle.SetTable("stage", nlohmann::json{{"Entities", nlohmann::json::array({stage})}});
    auto data = Start("en_US", &bundle);
    EXPECT_EQ(data->StageIconPath(1, true), "MapCircleIcon/from_bundle");
    EXPECT_EQ(data->StageIconPath(1, false), "MapRectangleIcon/from_bundle");
    EXPECT_EQ(data->StageIconPath(99, true), "");
    ASSERT_FALSE(data->ItemDataBase().empty());
    EXPECT_EQ(data->ItemDataBase().front().itemID, 11);  // order 0 rows first, then by id
    EXPECT_EQ(data->BikeRiderModelPath(2), "PlayerChoose/bike_02");
    // Tyres use the second model field, hence the _2. Turbos have a path for each field, and bikes
    // and riders use the first.
    EXPECT_EQ(data->TyreModelPath(200), "Tyres/mark_200_2");
    EXPECT_EQ(data->TurboModelNormalPath(300), "Turbo/turbo_300");
    EXPECT_EQ(data->TurboModelPath(300), "Turbo/turbo_300_2");
    EXPECT_EQ(data->BikeRiderIconPath(11), "SkinIcon/rider_11");
    // An unknown id gives an empty path and a log line instead of a failure.
    EXPECT_EQ(data->BikeRiderModelPath(999), "");
    EXPECT_TRUE(log.Contains("999"));
}

TEST_F(GameDataTest, RandomModelsComeFromTheRightSlot) {
    auto data = Start();
    // The fixed seed makes every run draw the same sequence. With two models in each slot, fifty
    // draws leave practically no chance of missing one, so the sets can be compared exactly.
    Random random(7);
    std::set<std::string> bikes, riders;
    for (int i = 0; i < 50; ++i) {
        bikes.insert(data->GetBikeModelRandom(random));
        riders.insert(data->GetRiderModelRandom(random));
    }
    EXPECT_EQ(bikes, (std::set<std::string>{"bike_02", "bike_03"}));
    EXPECT_EQ(riders, (std::set<std::string>{"rider_11", "rider_12"}));
}

TEST_F(GameDataTest, LanguageComesFromTheStoreOrTheDevice) {
    const std::pair<const char*, const char*> devices[] = {
        {"zh_CN.UTF-8", "CN"}, {"Chinese", "CN"}, {"ChineseTraditional", "CN"}, {"en_US", "EN"}, {"", "EN"}};
    // Locale codes and plain language names are both understood, and anything not recognised as
    // Chinese, the empty text included, gives EN.
    for (auto [device, language] : devices)
        EXPECT_EQ(GameData::LanguageForDevice(device), language) << device;

    StoreReturningPlayer();
    prefs.SetString("CurrentLanguage", "EN");
    auto data = Start("zh_CN");
    EXPECT_EQ(data->CurrentLanguage, "EN");

    Localization localization(log);
    // Set to the other language first, so that the change to EN can only come from the profile's
    // Start.
    localization.SetLanguage("CN");
    data->AttachLocalization(&localization);
    data->Start();  // the scene start hands the language over
    EXPECT_EQ(localization.language(), "EN");
}

TEST_F(GameDataTest, StoreOnlyCounters) {
    auto data = Start();
    EXPECT_EQ(data->GetPlayTimes(), 0);
    data->SetPlayTimesAdd();
    data->SetPlayTimesAdd();
    // These counters are written straight to the store, without a save in between.
    EXPECT_EQ(prefs.GetInt("playerTimes"), 2);
    data->SetClickChestTimes();
    EXPECT_EQ(data->GetClickChestTimes(), 1);
    EXPECT_EQ(data->ToJson()["playerTimes"], 2);
}

TEST_F(GameDataTest, TheProfileTakesItsListenerBackWhenDestroyed) {
    auto data = Start();
    // The hub belongs to the fixture and outlives the profile, so a listener left behind would
    // call into a destroyed object at the next race.
    EXPECT_EQ(events.CompleteGame.ListenerCount(), 1u);
    data.reset();
    EXPECT_EQ(events.CompleteGame.ListenerCount(), 0u);
    events.CompleteGame.Raise(Race(1, true));  // nobody listens any more
}

}  // namespace
}  // namespace fr
