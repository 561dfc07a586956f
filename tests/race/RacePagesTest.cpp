// The race pages on the widget tree, headless: the revive offers, the settlement arithmetic, stage
// progress after a race, the results table's scroll, the fuel gauge and spin labels, and a whole
// autoplayed race from the start button back to the start screen.
#include <gtest/gtest.h>

#include "game/data/GameData.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/HudView.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "game/sim/Autoplay.hpp"
#include "game/sim/Simulator.hpp"
#include "support/GameFixture.hpp"
#include "ui/Canvas.hpp"

namespace fr::test {
namespace {

// Drives the revive, settlement and HUD pages on a fully built main scene, mostly with race
// results written in by hand instead of ridden. SetUp() starts a game past the tutorial and puts a
// stub in place of the rewarded video, whose answer a test can choose or hold back. Finish()
// brings a race to its ended state with a chosen place and takings; a test then opens a page, taps
// a button or calls its handler, and reads the profile, the widgets or the captured analytics.
// Page changes play out over game ticks, so cases that share one game go back to the menu with
// StepUntilMenu() before the next race starts.
class RacePagesTest : public GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        // Set before the scene is built, so that the scene comes up for a player who is past the
        // tutorial.
        game().data().isNoviceGuide = 0;
        game().BuildMainScene();
        // The flags are read at each request, not here, so a test may change them after SetUp().
        // Unless the answer is held, done runs inside the request itself, and the effects of the
        // video are there as soon as the button handler returns.
        pages().rewardedVideo = [this](std::string_view, std::function<void(bool)> done) {
            if (holdVideo) {
                heldVideo = std::move(done);  // the network answers later
                return;
            }
            done(videoCompletes);
        };
        pages().videoAvailable = [] { return true; };
        // Earlier records were made by the start-up; the tests look at what follows.
        sink().Clear();
        game().Tick();
    }
    UIManager& pages() { return *game().uiManager(); }
    RaceScene& race() { return *game().race(); }
    GameManager& gm() { return race().gameManager(); }
    GameUI& hud() { return race().ui(); }
    Widget* W(std::string_view path) { return game().canvas().Find(path); }
    // A missing widget counts as not shown, and so does an active one under an inactive parent. An
    // expectation of false therefore also passes on a misspelt path.
    bool Shown(std::string_view path) {
        const Widget* w = W(path);
        return w && w->activeInHierarchy();
    }
    // The cast is unchecked: it relies on the game running with the capturing sink.
    CapturingAnalyticsSink& sink() { return static_cast<CapturingAnalyticsSink&>(game().analyticsSink()); }
    // Collects the amounts in the order of the events, so comparing with a list also checks how
    // many were sent. An event without a currency type reads as an empty string and is passed
    // over.
    std::vector<int> CurrencyIn(const std::string& type) {
        std::vector<int> amounts;
        for (const CapturedEvent* e : sink().All("currency_in"))
            if (e->properties.value("currency_type", "") == type)
                amounts.push_back(e->properties["currency_num"].get<int>());
        return amounts;
    }
    // Follows the player's current stage, so a test that needs the number later keeps a copy
    // before its races move the stage on. The stage must exist, as the pointer is used directly.
    int mapWinCount() { return game().data().GetStageById(game().data().CurrentStageLevel)->mapWinCount; }
    // Race to the end screens by hand: the race has started and finished in place `rank`.
    void Finish(int rank, int coins, int diamonds) {
        pages().StartRace();
        game().Tick();
        // Assigned, not added: whatever the first tick gathered is overwritten, which keeps the
        // sums in the tests exact.
        hud().coinsAdditions = coins;
        hud().diamondCollect = diamonds;
        gm().PlayerRank = rank;
        gm().gameState = GameState::end;  // past the finish: the place no longer changes
    }
    void StepUntilMenu() {
        // Both conditions are needed: the main page can count as open while the transition to it
        // still runs. The limit of 1200 ticks keeps a stuck page from hanging the test; running
        // out of it is not reported here, so the caller's next checks have to show it.
        for (int i = 0; i < 60 * 20 && !(gm().IsMainPageOpened && !pages().transitionRunning()); ++i)
            game().Tick();
    }

    // The answer of a video that is not held: true for watched to the end, false for failed.
    bool videoCompletes = true;
    bool holdVideo = false;
    // The callback of the last held request, for the test to call by hand. Calling it does not
    // empty it, so a test that checks whether a new request came must clear it first.
    std::function<void(bool)> heldVideo;
};

TEST_F(RacePagesTest, TheReviveOfferDependsOnThePlayersFirstCrashAndThisRacesRevive) {
    struct Case {
        int isFirstRevive, reviveCout;
        bool free, video, back;
    } cases[] = {
        {0, 0, true, false, false},  // the first crash of the player's life: the free revive only
        {1, 0, false, true, false},  // a later crash: the video revive, once per race
        {1, 1, false, false, true},  // after a revive in this race: only leaving
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "IsFirstRevive " << c.isFirstRevive << " reviveCout " << c.reviveCout);
        pages().StartRace();
        // Written after StartRace(), so the start of the race cannot change the values the case is
        // about.
        game().data().IsFirstRevive = c.isFirstRevive;
        hud().reviveCout = c.reviveCout;
        pages().ShowReviveUI();
        EXPECT_TRUE(Shown("ReviveUI"));
        EXPECT_EQ(Shown("ReviveUI/FreeReviveBtn"), c.free);
        EXPECT_EQ(Shown("ReviveUI/ReviveBtn"), c.video);
        EXPECT_EQ(Shown("ReviveUI/ReturnBtn"), c.back);
        EXPECT_FALSE(W("ReviveUI/NOTHANKSBtn")->button()->interactable);
        // Showing the offer is what uses up the first-crash state: in the first case the value
        // goes from 0 to 1 although no revive button was pressed.
        EXPECT_EQ(game().data().IsFirstRevive, 1);
        // The handler is called directly because the button was just seen to be not interactable
        // yet, so the test does not have to wait for it.
        pages().OnNOTHANKSBtn();
        StepUntilMenu();
    }
}

TEST_F(RacePagesTest, DecliningWithThreeOrMoreKeysOpensTheKeyChestAndLeavesWithoutTheRacesPay) {
    std::vector<CompetitionRecord> completed;
    game().events().CompleteGame.Add([&](const CompetitionRecord& r) { completed.push_back(r); });
    Finish(7, 40, 2);
    // Five keys, to show that the surplus is not kept: the chest page trims them to 3, and the
    // three chests opened below use one each, which leaves 0.
    game().data().keys = 5;
    game().data().IsFirstRevive = 1;
    // With a revive already used in this race the page offers only the way out, the button tapped
    // below.
    hud().reviveCout = 1;
    pages().ShowReviveUI();
    ASSERT_TRUE(game().canvas().Tap("ReviveUI/ReturnBtn"));
    EXPECT_FALSE(Shown("ReviveUI/ReturnBtn"));
    // After the decline's pause the chests come, with three keys, and scatter to their places.
    StepSeconds(3.6f);
    // Qualified because the Shown() of this class hides the one inherited from the fixture.
    ASSERT_TRUE(GameFixture::Shown("KeyOpenChest"));
    EXPECT_EQ(game().data().keys, 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(game().canvas().Tap("KeyOpenChest/Chests/chest" + std::to_string(i)));
    StepSeconds(0.7f);
    ASSERT_TRUE(game().canvas().Tap("KeyOpenChest/Buttons/continue_btn"));
    StepUntilMenu();
    // Leaving early still raises CompleteGame, and just once; listeners must look at isCompleted
    // to tell it from a finished race.
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_TRUE(completed[0].clickNoThank);
    EXPECT_FALSE(completed[0].isCompleted);
    EXPECT_EQ(completed[0].openKeyPage, 1);
    EXPECT_EQ(game().data().keys, 0);
    // Only the chests paid: nothing of the race's takings.
    for (const CapturedEvent* e : sink().All("currency_in"))
        EXPECT_NE(e->properties.value("currency_reason", ""), "比赛金币收入");
    EXPECT_TRUE(Shown("MainUI/StartBtn"));
}

TEST_F(RacePagesTest, TheSettlementPaysTheRacesTakingsPlainOrTripled) {
    // Credited is what reaches the profile, reported is what the currency_in events carry, and the
    // two differ. Tripling turns 50 coins into 150, and the double-coins bonus makes that 300 in
    // the profile while the event still says 150. The bonus leaves diamonds alone: 4 become 12 by
    // tripling in both tripled rows. An empty list means that no event at all is sent for a zero
    // amount.
    struct Case {
        const char* name;
        int coins, diamonds;
        bool tripled, doubleBonus;
        int creditedCoins, creditedDiamonds;
        std::vector<int> reportedCoins, reportedDiamonds;
    } cases[] = {
        {"plain", 50, 4, false, false, 50, 4, {50}, {4}},
        {"tripled", 50, 4, true, false, 150, 12, {150}, {4}},
        {"tripled with the double-coins bonus", 50, 4, true, true, 300, 12, {150}, {4}},
        {"plain with the double-coins bonus", 50, 0, false, true, 100, 0, {50}, {}},
        {"nothing gathered", 0, 0, false, false, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the events of the earlier cases would be counted into this one.
        sink().Clear();
        // Taken anew for each case, since the profile keeps what the earlier cases paid.
        const int coins = game().data().coins, diamonds = game().data().Diamond;
        Finish(8, c.coins, c.diamonds);
        gm().useDoubleCoin = c.doubleBonus;
        pages().ShowResultUI();
        if (c.tripled) {
            pages().OnDoubleCoinsBtn();
        } else {
            pages().OnReturnMainBtn();
        }
        EXPECT_EQ(game().data().coins - coins, c.creditedCoins);
        EXPECT_EQ(game().data().Diamond - diamonds, c.creditedDiamonds);
        EXPECT_EQ(CurrencyIn("coins"), c.reportedCoins);
        EXPECT_EQ(CurrencyIn("diamond"), c.reportedDiamonds);
        // One settlement only: the other button no longer pays.
        pages().OnReturnMainBtn();
        EXPECT_EQ(game().data().coins - coins, c.creditedCoins);
        StepUntilMenu();
    }
}

TEST_F(RacePagesTest, CreditedCoinsAndDiamondsFlyFromThePlayersRowToTheCounters) {
    Finish(2, 40, 3);
    pages().ShowResultUI();
    // Waits for the page to be really on screen before settling, for at most 240 ticks; the
    // assertion after it catches a timeout.
    for (int i = 0; i < 60 * 4 && !Shown("ResultUI"); ++i) game().Tick();
    ASSERT_TRUE(Shown("ResultUI"));
    pages().OnReturnMainBtn();
    ASSERT_TRUE(Shown("FlyingIcons/Icon0"));
    ASSERT_TRUE(Shown("FlyingIcons/Icon1"));
    EXPECT_EQ(W("FlyingIcons/Icon0")->image()->sprite, "coin");
    EXPECT_EQ(W("FlyingIcons/Icon1")->image()->sprite, "diamond");
    for (int i = 0; i < 40; ++i) game().Tick();  // 0.6 s: landed on the counters and gone
    EXPECT_FALSE(Shown("FlyingIcons/Icon0"));
    EXPECT_FALSE(Shown("FlyingIcons/Icon1"));
}

TEST_F(RacePagesTest, AFailedVideoGivesTheReturnButtonBackAfterAMoment) {
    videoCompletes = false;
    const int coins = game().data().coins;
    Finish(5, 30, 0);
    pages().ShowResultUI();
    pages().OnDoubleCoinsBtn();
    // A failed video pays nothing at all, not even the plain takings. They stay owed, and the
    // return button pays the 30 coins at the end of the test.
    EXPECT_EQ(game().data().coins, coins);
    EXPECT_FALSE(W("ResultUI/ReturnMainBtn")->button()->interactable);
    for (int i = 0; i < 160; ++i) game().Tick();
    EXPECT_TRUE(W("ResultUI/ReturnMainBtn")->button()->interactable);
    pages().OnReturnMainBtn();
    EXPECT_EQ(game().data().coins, coins + 30);
}

TEST_F(RacePagesTest, PlacesOneToThreeWinAndTheStageLadderMovesOn) {
    struct Case {
        const char* name;
        int rank, winCountBefore;
        bool rewardLevel;
        int winCountAfter, stageAfter;
    };
    const int n = mapWinCount();
    // With at least three wins to a stage, the first two rows, which end on 1 and 0 wins, stay
    // clear of the reward level at n - 1.
    ASSERT_GE(n, 3);
    const Case cases[] = {
        {"third place wins", 3, 0, false, 1, 1},
        {"fourth place does not", 4, 0, false, 0, 1},
        {"the last normal race leads to the reward level", 1, n - 2, false, n - 1, 1},
        {"the reward level finishes the stage", 16, n - 1, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData& data = game().data();
        // Progress is set outright, so that no row depends on what the one before it left behind.
        data.CurrentStageLevel = 1;
        data.CurrentMapWinCount = c.winCountBefore;
        Finish(c.rank, 10, 0);
        // The reward level has its own end panel and its own handler for booking the win. That is
        // why the row with place 16 still moves the stage on, where place 4 in a normal race adds
        // nothing.
        if (c.rewardLevel) {
            pages().showRewardLevelEnd();
            EXPECT_TRUE(Shown("TutEnd/btndock/collectBtn"));
            EXPECT_FALSE(Shown("TutEnd/ReturnMainBtn"));
            pages().OnRewardLevelEndBtn();
        } else {
            pages().ShowResultUI();
            pages().OnReturnMainBtn();
        }
        StepUntilMenu();
        EXPECT_EQ(data.CurrentMapWinCount, c.winCountAfter);
        EXPECT_EQ(data.CurrentStageLevel, c.stageAfter);
        // With n = 5, for example, the third row goes from 3 wins to 4, and the next race must
        // then already be the reward level.
        if (c.winCountAfter == n - 1) {
            EXPECT_TRUE(race().levelManager().isRewardLevel());
        }
    }
}

TEST_F(RacePagesTest, TheTableScrollsToAPlayerBelowNinthPlace) {
    game().data().PlayerName = "Ada";
    Finish(12, 5, 0);
    pages().ShowResultUI();
    // 190 ticks, a little over three seconds, let the scroll come to rest; the position is
    // compared with its final value, so a shorter wait would catch it on the way.
    for (int i = 0; i < 60 * 3 + 10; ++i) game().Tick();
    EXPECT_FLOAT_EQ(W("ResultUI/Win/Table/Viewport/Content")->rect.anchoredPosition.y, 195.0f);
    // The player's row: yellow name, no flag, the race's coins; nobody shows diamonds.
    Widget* row = W("ResultUI/Win/Table/Viewport/Content")->GetChild(11);
    // Rows count from 0, so the player in place 12 is child 11.
    EXPECT_FALSE(row->Find("flag")->activeSelf());
    EXPECT_EQ(row->Find("CoinsText")->text()->text, "5");
    EXPECT_EQ(row->Find("name")->text()->text, "Ada");
    // The name must stand in the player's row and not at the top of the table, whoever leads.
    EXPECT_NE(W("ResultUI/Win/Table/Viewport/Content")->GetChild(0)->Find("name")->text()->text, "Ada");
    for (int i = 0; i < UIManager::kRows; ++i)
        EXPECT_EQ(W("ResultUI/Win/Table/Viewport/Content")->GetChild(i)->Find("DiamondText")->text()->text,
                  "0");
}

TEST_F(RacePagesTest, TheFuelGaugeStacksOneSegmentPerHundred) {
    // The number of segments is the fuel divided by 100, rounded down, plus one, and the label
    // shows one less than that. The top segment is filled to the remainder of a full height of
    // 520: 250 gives three segments, a top of 260 and "x2". At exactly 100 a second segment
    // appears with height 0 above a full one. A below of -1 means there is no segment underneath
    // to check.
    struct Step {
        float fuel;
        int segments;
        float top, below;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int pulses;
    } cases[] = {
        {"250 in one call", {{250, 3, 260, 520, "x2"}}, 3},
        {"99.9 then 100", {{99.9f, 1, 519.48f, -1, "x0"}, {100, 2, 0, 520, "x1"}}, 1},
        {"350 down to 120", {{350, 4, 260, 520, "x3"}, {120, 2, 104, 520, "x1"}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pages().InitData();
        // Read after InitData(), so that only pulses caused by the steps are counted.
        const int pulsesBefore = hud().gaugePulses;
        for (const Step& s : c.steps) {
            hud().SetNOSValue(s.fuel);
            // SetNOSValue() changes the race's state, and the widgets follow at the next view
            // update. A step of zero seconds brings them up to date without moving time on.
            pages().hud().Update(0);
            HudView& view = pages().hud();
            ASSERT_EQ(view.segmentCount(), s.segments);
            EXPECT_NEAR(view.segment(s.segments - 1)->rect.sizeDelta.y, s.top, 0.01f);
            if (s.below >= 0) {
                EXPECT_EQ(view.segment(s.segments - 2)->rect.sizeDelta.y, s.below);
            }
            EXPECT_EQ(W("GameUI/SpeedEnergy/NOSText")->text()->text, s.text);
        }
        EXPECT_EQ(hud().gaugePulses - pulsesBefore, c.pulses);
    }
    // Segment colours cycle through the three.
    EXPECT_EQ(pages().hud().segment(1)->image()->color.r, HudView::NosSpriteList[1].r);
}

TEST_F(RacePagesTest, SpinCoinsGrowAlongOneJumpAndShowOnOneLabel) {
    pages().StartRace();
    // With these values each further spin of a jump pays twice the one before: 10, 20, 40. The
    // label shows the running sum, 10, 30, 70, so the race's coins grow by 70 in all and not by
    // the sum of the labels.
    hud().zq = 10;
    hud().jc = 2;
    const int before = hud().coinsAdditions;
    Widget* label = nullptr;
    for (const char* shown : {"+10", "+30", "+70"}) {
        hud().TurnCoinsAddition();
        pages().hud().Update(0);
        // Cleared for each spin, or the label found for the previous one could pass for a match.
        label = nullptr;
        for (const auto& child : W("GameUI/Labels")->children())
            if (child->activeSelf() && child->text() && child->text()->text == shown) label = child.get();
        EXPECT_NE(label, nullptr) << shown;
    }
    EXPECT_EQ(hud().coinsAdditions - before, 70);
    // Landing ends the run of spins; the label that last read "+70" must be hidden by the next
    // view update.
    hud().TouchdownHandle();
    pages().hud().Update(0);
    EXPECT_FALSE(label && label->activeSelf());
}

TEST_F(RacePagesTest, AnAutoplayedRaceGoesFromTheStartButtonBackToTheStartScreen) {
    // A fresh game: the simulator builds its own main scene with the bot as the finger.
    StartGame();
    game().data().isNoviceGuide = 0;
    Simulator sim(game(), SimOptions{});
    // The accessors of this class go through game() on each call, so from here on they see the
    // simulator's scene and not the one built in SetUp().
    ASSERT_TRUE(Shown("MainUI/StartBtn"));
    const int coins = game().data().coins;
    const int completed = game().data().GameCompletedTimes;
    const SimRaceResult r = sim.RunRace();
    EXPECT_TRUE(r.finished);
    EXPECT_GE(sim.autoplay().taps(), 2);  // start, then the results page
    EXPECT_EQ(game().data().GameCompletedTimes, completed + 1);
    EXPECT_EQ(game().data().coins, coins + r.coins);
    EXPECT_EQ(sink().Count("mapCompletedInfo"), 1u);
    EXPECT_TRUE(Shown("MainUI/StartBtn"));
    EXPECT_FALSE(Shown("GameUI"));
    EXPECT_TRUE(gm().IsMainPageOpened);
    EXPECT_EQ(hud().coinsAdditions, 0);
}

TEST_F(RacePagesTest, AFingerOnTheStartButtonWhereItIsDrawnStartsTheRace) {
    Canvas& canvas = game().canvas();
    canvas.SetScreenSize({540, 960});
    for (int i = 0; i < 60; ++i) game().Tick();  // the start screen has settled
    // The rectangle read next is in screen coordinates and must come from a layout made for the
    // new screen size.
    canvas.Layout();
    const UiRect r = W("MainUI/StartBtn")->screenRect();
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    // Makes sure that nothing lies over the button at that point. The press below goes by
    // position, unlike Tap(), which takes a path.
    ASSERT_EQ(canvas.HitTest(centre), W("MainUI/StartBtn"));
    canvas.PointerDown(centre);
    canvas.PointerUp(centre);
    for (int i = 0; i < 5; ++i) game().Tick();
    EXPECT_FALSE(gm().IsMainPageOpened);
    EXPECT_TRUE(Shown("GameUI"));
}

TEST_F(RacePagesTest, ASettlementVideoAnsweringAfterItsPageClosedPaysAndBooksNothing) {
    holdVideo = true;
    GameData& data = game().data();
    const int n = mapWinCount();
    data.SetStageProgress(1, n - 1);  // the reward level
    Finish(1, 40, 2);
    pages().showRewardLevelEnd();
    pages().OnRewardLevelDoubleBtn();
    ASSERT_TRUE(heldVideo);
    // While the video decides, collecting is not possible.
    EXPECT_FALSE(W("TutEnd/btndock/collectBtn")->button()->interactable);
    // Called past the disabled button on purpose: the handler itself must refuse while the video
    // is pending, and the win count stays at n - 1.
    pages().OnRewardLevelEndBtn();
    EXPECT_EQ(data.CurrentMapWinCount, n - 1);
    // The panel goes (the player left); the late "true" must not book a win or pay.
    game().pageStack().Close("TutEnd");
    const int coins = data.coins;
    heldVideo(true);
    // Gives a wrongly accepted answer time to show its effect, since booking and leaving may take
    // several ticks.
    StepUntilMenu();
    EXPECT_EQ(data.coins, coins);
    EXPECT_EQ(data.CurrentMapWinCount, n - 1);
    EXPECT_EQ(data.CurrentStageLevel, 1);
    EXPECT_FALSE(pages().transitionRunning());
}

TEST_F(RacePagesTest, TheResultsButtonsWaitForAPendingTriplingVideo) {
    holdVideo = true;
    const int coins = game().data().coins;
    Finish(6, 20, 0);
    pages().ShowResultUI();
    pages().OnDoubleCoinsBtn();
    EXPECT_FALSE(W("ResultUI/ReturnMainBtn")->button()->interactable);
    pages().OnReturnMainBtn();  // ignored while the video is pending
    EXPECT_EQ(game().data().coins, coins);
    heldVideo(true);
    // Three times the 20 coins, paid as soon as the held answer arrives. The same sum is checked
    // again at the menu, to show that leaving the page pays nothing more.
    EXPECT_EQ(game().data().coins, coins + 60);
    StepUntilMenu();
    EXPECT_EQ(game().data().coins, coins + 60);
}

TEST_F(RacePagesTest, ReviveAndDeclineExcludeEachOther) {
    struct Case {
        const char* name;
        bool declineFirst;
        bool revived;
    } cases[] = {{"the video first: the decline is ignored and the race goes on", false, true},
                 {"the decline first: the video is not offered any more", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdVideo = true;
        // The callback of the case before would otherwise still be set and look like a new
        // request.
        heldVideo = nullptr;
        pages().StartRace();
        game().Tick();
        game().data().IsFirstRevive = 1;
        hud().reviveCout = 0;
        pages().ShowReviveUI();
        ASSERT_TRUE(Shown("ReviveUI/ReviveBtn"));
        if (c.declineFirst) {
            // Both handlers are called directly, so it is their own state that has to keep them
            // apart and not the buttons' interactable flags.
            pages().OnNOTHANKSBtn();
            pages().OnReviveBtn();
            EXPECT_FALSE(heldVideo);
        } else {
            pages().OnReviveBtn();
            ASSERT_TRUE(heldVideo);
            pages().OnNOTHANKSBtn();
            heldVideo(true);
        }
        for (int i = 0; i < 60 * 4; ++i) game().Tick();  // past the decline's 2 s wait
        // Revived: the race goes on and nothing takes the player back to the menu.
        EXPECT_EQ(gm().IsMainPageOpened || pages().transitionRunning(), !c.revived);
        // The revived race would go on running, so it is ended by hand and sent back, to let the
        // next case start from the menu.
        if (c.revived) {
            gm().gameState = GameState::end;
            pages().WaitingReturn();
        }
        StepUntilMenu();
    }
}

TEST_F(RacePagesTest, PastTheLastStageThePlayerKeepsRidingTheLastOne) {
    GameData& data = game().data();
    const int last = data.LastStage();
    const StageEntity* stage = data.GetStageById(last);
    ASSERT_NE(stage, nullptr);
    // One win short of finishing the last stage, which makes the next race its reward level.
    // Finishing it sets the wins back to 0 as on any stage, but the stage number must stay,
    // because a number past the last would have no stage to look up.
    data.SetStageProgress(last, stage->mapWinCount - 1);
    ASSERT_TRUE(race().levelManager().isRewardLevel());
    Finish(1, 10, 0);
    pages().showRewardLevelEnd();
    pages().OnRewardLevelEndBtn();
    StepUntilMenu();
    EXPECT_EQ(data.CurrentStageLevel, last);
    EXPECT_EQ(data.CurrentMapWinCount, 0);
    EXPECT_NE(data.GetStageById(data.CurrentStageLevel), nullptr);
}

}  // namespace
}  // namespace fr::test
