// The race controller's rules and the HUD's race totals: ranking, the rubber band and its
// protections, revive placement, the AI name walk, the rating rule, vibration, spin and knock-out
// coins, the fuel gauge and the revive offer.
#include <gtest/gtest.h>

#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/Catalogue.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceContext.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/PlayerController.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

// The values are matched to RaceContext's members by position, so both orders must agree. The last
// test of the file repeats the list with its own GameData in place of the game's.
RaceContext ContextFor(Game& g) {
    return RaceContext{g.log(),  g.clock(),  g.random(),    g.scheduler(),    g.tweens(),  g.events(),
                       g.data(), g.config(), g.physics(),   g.resources(),    g.pools(),   g.sceneRoot(),
                       g.fx(),   g.audio(),  g.vibration(), g.localization(), g.pointer(), g.debug()};
}

// ---------------------------------------------------------------- HUD totals

class GameUITest : public GameFixture {
  protected:
    // Builds the HUD alone, without a RaceScene. StartGame comes first because the context is put
    // together from the running game's services, and the HUD gets the fixture's own record so that
    // the tests can read what it writes there.
    void SetUp() override {
        StartGame();
        ctx = std::make_unique<RaceContext>(ContextFor(game()));
        ui = std::make_unique<GameUI>(*ctx, record, game().prefs());
        ui->Start();
    }
    // Declared before ui, as record is: members are destroyed in reverse order, so the HUD goes
    // before the things it was built on.
    std::unique_ptr<RaceContext> ctx;
    CompetitionRecord record;
    std::unique_ptr<GameUI> ui;
};

TEST_F(GameUITest, SpinCoinsGrowAlongOneJumpAndStartOverAfterTouchdown) {
    ui->zq = 10;
    ui->jc = 2;
    game().data().curSuitAdd[SuitAddType::rotGold] = 1.0f;
    std::vector<int> labels;
    for (int i = 0; i < 3; ++i) {
        ui->TurnCoinsAddition();
        labels.push_back(ui->spinLabel);
    }
    // The label shows the jump's running sum, not the single spin. With jc at 2 the spins are
    // worth 10, 20 and 40, which gives 10, 30 and 70.
    EXPECT_EQ(labels, (std::vector<int>{10, 30, 70}));
    EXPECT_EQ(ui->coinsAdditions, 70);
    EXPECT_EQ(record.RotGold, 70);

    ui->TouchdownHandle();
    ui->TurnCoinsAddition();
    EXPECT_EQ(ui->spinLabel, 10);
    // Touchdown resets the spin value and the label, but not the race's total: 70 from the first
    // jump plus 10.
    EXPECT_EQ(ui->coinsAdditions, 80);
}

TEST_F(GameUITest, TheSuitFactorCompoundsOverTheSpinsOfAJump) {
    ui->zq = 10;
    ui->jc = 2;
    game().data().curSuitAdd[SuitAddType::rotGold] = 1.5f;
    ui->TurnCoinsAddition();  // 10 * 1.5 = 15
    ui->TurnCoinsAddition();  // 15 * 2 * 1.5 = 45
    // 15 + 45. The factor is applied to a value that already holds it; applied once per spin to
    // the bare 10 and 20 it would give only 45.
    EXPECT_EQ(ui->coinsAdditions, 60);
}

// Reads what SetUp left in place. The spin tests above overwrite both values to get round sums.
TEST_F(GameUITest, SpinValuesComeFromTheTuningTable) {
    EXPECT_EQ(ui->zq, 10);
    EXPECT_FLOAT_EQ(ui->jc, 1.2f);
}

TEST_F(GameUITest, AKnockOutPaysTheTableValueAndCounts) {
    ui->PlayerKillOnce();
    ui->PlayerKillOnce();
    EXPECT_EQ(ui->killCount, 2);
    EXPECT_EQ(ui->coinsAdditions, 30);
    // The same 30 coins go to the race's total and to the record's separate entry for knock-outs.
    EXPECT_EQ(record.KillGold, 30);
    EXPECT_EQ(ui->KillsText, "x2");
}

TEST_F(GameUITest, PickUpsAddToTheTotals) {
    ui->GetCoinUI(5);
    ui->GetCoinUI(3);
    ui->GetDiamondUI(2);
    // 5 + 3; the two diamonds are counted apart and add nothing to the coins.
    EXPECT_EQ(ui->coinsAdditions, 8);
    EXPECT_EQ(record.coinGold, 8);
    EXPECT_EQ(ui->diamondCollect, 2);
}

TEST_F(GameUITest, TheFuelGaugeStacksOneSegmentPerHundred) {
    ui->SetNOSValue(250);
    // Whole hundreds plus one: 250 gives two full segments and a third for the remaining 50. A
    // full segment is 520 high, so the half-filled one on top measures 260.
    ASSERT_EQ(ui->segmentHeights.size(), 3u);
    EXPECT_FLOAT_EQ(ui->segmentHeights[2], 260.0f);
    EXPECT_FLOAT_EQ(ui->segmentHeights[1], 520.0f);
    EXPECT_EQ(ui->NOSText, "x2");

    // Drops the segments of the first value, so that the next part starts from an empty gauge.
    ui->InitData();
    ui->SetNOSValue(99.9f);
    // The text counts full hundreds and rounds down, so 99.9 is still x0 while its single segment
    // is nearly full. At exactly 100 the text turns to x1 and a second segment appears.
    EXPECT_EQ(ui->NOSText, "x0");
    EXPECT_EQ(ui->segmentHeights.size(), 1u);
    ui->SetNOSValue(100);
    EXPECT_EQ(ui->NOSText, "x1");
    EXPECT_EQ(ui->segmentHeights.size(), 2u);

    ui->SetNOSValue(350);
    // The counter runs on through the test, so only its growth is compared. From 350 to 120 the
    // gauge shrinks from four segments to two, and the counter rises by the same two.
    const int pulses = ui->gaugePulses;
    ui->SetNOSValue(120);
    EXPECT_EQ(ui->segmentHeights.size(), 2u);
    EXPECT_EQ(ui->gaugePulses - pulses, 2);

    ui->SetNOSValue(99900);  // a reward level's endless fuel
    // 99900 / 100 + 1. The text gives up counting here and shows the sign for endless instead of
    // x999.
    EXPECT_EQ(ui->segmentHeights.size(), 1000u);
    EXPECT_EQ(ui->NOSText, "∞");

    ui->SetNOSValue(-5);  // never below the lowest segment
    EXPECT_EQ(ui->segmentHeights.size(), 1u);
    EXPECT_FLOAT_EQ(ui->segmentHeights[0], 0.0f);
}

TEST_F(GameUITest, MoreThanThreeKeysAreNotKept) {
    game().data().SetKeys(3);
    // AddKey returns the count with the new key included, here 4, although the stored number stays
    // at 3. The HUD must be given the returned value, because the stored one no longer shows that
    // a key was picked up.
    const int seen = game().data().AddKey();
    ui->flashIncKey(seen);
    EXPECT_EQ(game().data().keys, 3);
    EXPECT_EQ(ui->keysAtFlash, 4);  // the fourth key still pops all three icons in
}

// ---------------------------------------------------------------- revive offer

TEST_F(GameUITest, TheFirstCrashOfAPlayersLifeOffersOnlyTheFreeRevive) {
    game().data().IsFirstRevive = 0;
    const ReviveOffer offer = ui->ShowReviveUI();
    EXPECT_TRUE(offer.shown);
    EXPECT_TRUE(offer.free);
    EXPECT_FALSE(offer.video);
    // The free revive is used up, and saved to the preferences, as soon as it is offered; no
    // answer has been given at this point.
    EXPECT_EQ(game().data().IsFirstRevive, 1);
    EXPECT_EQ(game().prefs().GetInt("IsFirstRevive", 0), 1);
    EXPECT_EQ(record.DeathTimes, 1);
}

TEST_F(GameUITest, OnePaidRevivePerRaceThenOnlyLeaving) {
    game().data().IsFirstRevive = 1;
    game().data().IsShowADBtn = true;
    // A paid revive needs both the ad button and a race without an earlier revive. The steps below
    // take away one of the two at a time.
    EXPECT_TRUE(ui->ShowReviveUI().video);
    ui->reviveCout = 1;
    const ReviveOffer again = ui->ShowReviveUI();
    EXPECT_FALSE(again.video);
    EXPECT_TRUE(again.returnOnly);
    game().data().IsShowADBtn = false;
    // Back to zero, so that the missing ad button is the only reason left for offering nothing but
    // the way out.
    ui->reviveCout = 0;
    EXPECT_TRUE(ui->ShowReviveUI().returnOnly);
}

TEST_F(GameUITest, TheHeadlessAnswerFollowsThePolicy) {
    struct Case {
        RevivePolicy policy;
        int firstRevive;
        bool videoCompletes;
        int revives;
    };
    const Case cases[] = {
        {RevivePolicy::Accept, 0, false, 1},   // free
        {RevivePolicy::Accept, 1, true, 1},    // paid
        {RevivePolicy::Accept, 1, false, 0},   // the video failed
        {RevivePolicy::FreeOnly, 1, true, 0},  // will not pay
        {RevivePolicy::Decline, 0, true, 0},   // never
    };
    for (const Case& c : cases) {
        // The record and the HUD are shared by all cases, so both are cleared; a revive counted in
        // one case would otherwise show up in the next.
        record.Reset();
        ui->InitData();
        int left = 0;
        ui->revivePolicy = c.policy;
        // Stands in for the ad and answers at once, inside the call. The accepted free revive
        // passes with videoCompletes false, so it does not depend on this answer.
        ui->rewardedVideo = [&](std::string_view placement, std::function<void(bool)> done) {
            EXPECT_EQ(placement, "revive");
            done(c.videoCompletes);
        };
        ui->waitingReturn = [&] { ++left; };
        game().data().IsFirstRevive = c.firstRevive;
        ui->ShowReviveUI();
        ui->Update(0.016f);
        // Leaving may be delayed, as by the two-second wait in the key chest test below, so
        // simulated time runs on before the results are read.
        StepSeconds(2.1f);
        EXPECT_EQ(record.RevivedTimes, c.revives) << static_cast<int>(c.policy) << " " << c.firstRevive;
        // A case ends in exactly one way: either the rider is revived or waitingReturn is called
        // once.
        EXPECT_EQ(left, 1 - c.revives);
        EXPECT_EQ(record.clickNoThank, c.revives == 0);
    }
}

TEST_F(GameUITest, LeavingWithThreeKeysPassesTheKeyChestFirst) {
    game().data().IsFirstRevive = 1;
    game().data().keys = 5;
    int left = 0;
    ui->waitingReturn = [&] { ++left; };
    ui->OnNOTHANKSBtn();
    StepSeconds(1.9f);
    EXPECT_EQ(left, 0);  // the page waits two seconds
    StepSeconds(0.2f);
    EXPECT_EQ(left, 1);
    // The count starts at five and ends at exactly three; taking three keys away would have left
    // two.
    EXPECT_EQ(game().data().keys, 3);
    EXPECT_EQ(record.openKeyPage, 1);
    EXPECT_TRUE(record.clickNoThank);
    EXPECT_FALSE(record.isCompleted);
}

TEST_F(GameUITest, TheRaceResetClearsTheTotals) {
    ui->GetCoinUI(9);
    ui->PlayerKillOnce();
    ui->SetNOSValue(330);
    ui->reviveCout = 1;
    ui->InitData();
    EXPECT_EQ(ui->coinsAdditions, 0);
    EXPECT_EQ(ui->killCount, 0);
    EXPECT_EQ(ui->reviveCout, 0);
    EXPECT_EQ(ui->beforCount, -1);
    // A reset gauge has no segments at all, unlike an empty one: SetNOSValue(-5) above still
    // leaves one segment of height 0.
    EXPECT_TRUE(ui->segmentHeights.empty());
    EXPECT_EQ(ui->NOSText, "x0");
    EXPECT_EQ(ui->KillsText, "x0");
}

// ---------------------------------------------------------------- the race controller

// A built race past the tutorial, riders standing where the tests put them.
class GameManagerTest : public GameFixture {
  protected:
    // The profile is set before the scene is built and started. CloseAITransfer and a NewSuitTimes
    // above zero each hold back the rubber band's speed-up, as a test below shows, so both are
    // cleared here for the tests that count on it.
    void SetUp() override {
        StartGame();
        game().data().isNoviceGuide = 0;
        game().data().CloseAITransfer = false;
        game().data().NewSuitTimes = 0;
        game().Tick();
        scene = std::make_unique<RaceScene>(game());
        scene->Start();
        // PlaceField and the ranking tests count on this number; with the player it makes 16
        // places.
        ASSERT_EQ(gm().AIList.size(), 15u);
    }
    GameManager& gm() { return scene->gameManager(); }
    // Sets the whole position: the player also returns to the middle of the track, at the height
    // that RevivePosition uses.
    void SetPlayerZ(float z) {
        Node& n = *scene->player().node;
        n.SetPosition(Vec3{0.0f, 0.72f, z});
    }
    // Changes z only; the rider keeps its side position and height.
    static void SetZ(AI& ai, float z) {
        Vec3 p = ai.node().position();
        p.z = z;
        ai.node().SetPosition(p);
    }
    // Riders at the given z, the rest far behind.
    void PlaceField(const std::vector<float>& zs) {
        // Follows the current order of AIList, which a ranking pass sorts again, so after such a
        // pass an index may stand for another rider.
        for (size_t i = 0; i < gm().AIList.size(); ++i)
            SetZ(*gm().AIList[i], i < zs.size() ? zs[i] : -1000.0f);
    }
    void RankFrames(int frames) {
        // Runs the ranking step alone rather than the whole Update, so positions change only
        // through the test or the rubber band itself.
        for (int i = 0; i < frames; ++i) gm().UpdatePlayerRankInfo(1.0f / 60.0f);
    }
    std::unique_ptr<RaceScene> scene;
};

TEST_F(GameManagerTest, ARevivePastTheFinishLineEndsTheRace) {
    const Node* finish = scene->levelManager().endCollider();
    ASSERT_NE(finish, nullptr);
    const Collider* trigger = game().physics().Find(*finish);
    ASSERT_NE(trigger, nullptr);
    const Aabb line = trigger->bounds();
    gm().GameStart();
    SetPlayerZ(line.min.z - 2.0f);
    gm().Update();
    EXPECT_EQ(gm().gameState, GameState::playing);  // before the line the trigger decides, not the check
    gm().MakeMistake();  // a crash just before the line; contacts are ignored while paused
    gm().ForRevive();    // lands 5 units ahead, past the trigger
    ASSERT_EQ(gm().gameState, GameState::playing);
    // The player stood 2 units before the near face, so a step of 5 lands 3 units past it. The
    // trigger must be thinner than that, or the revive would end inside it and the case would not
    // be tested.
    ASSERT_GT(scene->player().GetPositionZ(), line.max.z);
    gm().Update();
    EXPECT_EQ(gm().gameState, GameState::end);
    // Ending past the line counts as a normal finish; brokenRaces is for the case in the next
    // test.
    EXPECT_EQ(gm().brokenRaces, 0);
}

TEST_F(GameManagerTest, ARaceThatCannotEndIsEndedWithAnError) {
    scene->levelManager().endCollider()->SetActive(false);  // as with missing finish art
    gm().GameStart();
    // This distance and the 250 further down bracket the limit: 150 units past the end the race
    // still runs, at 250 it is ended and logged.
    SetPlayerZ(static_cast<float>(scene->levelManager().totalLength) + 150.0f);
    gm().Update();
    EXPECT_EQ(gm().gameState, GameState::playing);  // a little past the end is not yet a broken race
    SetPlayerZ(static_cast<float>(scene->levelManager().totalLength) + 250.0f);
    gm().Update();
    EXPECT_EQ(gm().gameState, GameState::end);
    EXPECT_EQ(gm().brokenRaces, 1);
    EXPECT_TRUE(game().log().Contains("far past the track's end"));
}

TEST_F(GameManagerTest, ARiderLevelWithThePlayerCountsAsAhead) {
    SetPlayerZ(50);
    PlaceField({60, 60, 60, 50});
    // Three riders at 60 and the one level at 50 all count as ahead, which makes the player fifth.
    EXPECT_EQ(gm().CalcRank(), 5);
    PlaceField({});
    EXPECT_EQ(gm().CalcRank(), 1);
}

TEST_F(GameManagerTest, EveryPlaceIsTakenExactlyOnceAfterARankingPass) {
    SetPlayerZ(70);
    PlaceField({10, 90, 30, 100, 50, 80, 20, 60, 40, 120, 110, 5, 15, 25, 35});
    gm().Update();
    std::vector<int> places{gm().PlayerRank};
    for (AI* ai : gm().AIList) places.push_back(ai->Rank);
    std::sort(places.begin(), places.end());
    std::vector<int> expected(16);
    for (int i = 0; i < 16; ++i) expected[static_cast<size_t>(i)] = i + 1;
    EXPECT_EQ(places, expected);
    // Five riders are beyond 70: those at 80, 90, 100, 110 and 120.
    EXPECT_EQ(gm().PlayerRank, 6);
    // Sorted furthest first.
    for (size_t i = 1; i < gm().AIList.size(); ++i)
        EXPECT_GE(gm().AIList[i - 1]->GetPositionZ(), gm().AIList[i]->GetPositionZ());
}

TEST_F(GameManagerTest, OneSlowDownPerStretchOutOfFirstPlace) {
    SetPlayerZ(0);
    // One rider far in front keeps the player out of first place for all 300 frames.
    PlaceField({100});
    int crossedAt = -1;
    for (int frame = 1; frame <= 300; ++frame) {
        const int before = gm().speedDownEvents;
        gm().UpdatePlayerRankInfo(1.0f / 60.0f);
        if (gm().speedDownEvents != before) crossedAt = frame;
    }
    // 300 frames are 5 s, enough for two periods of 2 s, so a timer that simply repeated would
    // have fired twice.
    EXPECT_EQ(gm().speedDownEvents, 1);
    // The frame where 2 s is passed (120 float steps of 1/60 s land a hair either side of it).
    EXPECT_GE(crossedAt, 119);
    EXPECT_LE(crossedAt, 121);

    // A moment in front ends the stretch; the next one earns a new slow-down.
    SetPlayerZ(200);
    // A single frame in the lead is enough to end the stretch.
    RankFrames(1);
    SetPlayerZ(0);
    RankFrames(122);
    EXPECT_EQ(gm().speedDownEvents, 2);
}

TEST_F(GameManagerTest, ALeadingPlayerPullsThePackUpAboutEveryTwoSeconds) {
    game().config().MaxDistanceFromAIToPlayer = 30.0f;
    const float lead = 50.0f;
    // Puts the player at 150, 50 units ahead of the leading rider and so beyond the limit of 30
    // set above.
    SetPlayerZ(lead + 100.0f);
    PlaceField({100, 90, 80});
    RankFrames(119);
    EXPECT_EQ(gm().speedUpEvents, 0);
    RankFrames(2);  // 120 steps of 1/60 s add up to a hair under 2 s in floats
    EXPECT_EQ(gm().speedUpEvents, 1);
    // The pack keeps its gaps and its leader ends 5 units behind the player.
    EXPECT_FLOAT_EQ(gm().AIList[0]->GetPositionZ(), lead + 95.0f);
    // Both riders move by the same 45 units, from 100 to 145 and from 90 to 135.
    EXPECT_FLOAT_EQ(gm().AIList[1]->GetPositionZ(), lead + 85.0f);

    // Still in front but no longer far enough ahead: no further speed-up.
    RankFrames(300);
    // The gap is now 5, below the limit of 30, so five more seconds in front change nothing.
    EXPECT_EQ(gm().speedUpEvents, 1);
}

TEST_F(GameManagerTest, TheSpeedUpRepeatsWhileTheLeadLasts) {
    game().config().MaxDistanceFromAIToPlayer = 0;
    SetPlayerZ(100);
    PlaceField({97});  // within 5 behind: faster, but not moved
    // Six seconds and one spare frame for float rounding: three periods of 2 s, hence three
    // speed-ups.
    RankFrames(60 * 6 + 1);
    EXPECT_EQ(gm().speedUpEvents, 3);
    EXPECT_FLOAT_EQ(gm().AIList[0]->GetPositionZ(), 97.0f);
}

TEST_F(GameManagerTest, TheProtectionsSwitchTheSpeedUpOff) {
    game().config().MaxDistanceFromAIToPlayer = 0;
    SetPlayerZ(100);
    PlaceField({50});
    game().data().CloseAITransfer = true;
    RankFrames(300);
    EXPECT_EQ(gm().speedUpEvents, 0);
    // Time in the lead is not even collected under this protection, so none is waiting when it is
    // lifted.
    EXPECT_FLOAT_EQ(gm().keepTopTime, 0.0f);
    game().data().CloseAITransfer = false;
    game().data().NewSuitTimes = 2;
    RankFrames(300);
    EXPECT_EQ(gm().speedUpEvents, 0);
    game().data().NewSuitTimes = 0;
    // The count starts from zero once both protections are off: 120 frames fall just short of 2 s
    // and two more pass it. Had the 300 protected frames counted, the speed-up would have come at
    // once.
    RankFrames(120);
    EXPECT_EQ(gm().speedUpEvents, 0);
    RankFrames(2);
    EXPECT_EQ(gm().speedUpEvents, 1);
}

TEST_F(GameManagerTest, TheKnockOutNumbersStayWithinTheirBudget) {
    for (int round = 0; round < 200; ++round) {
        // Cleared before each draw, so that the sum holds this round's numbers only. The draw is
        // random, hence the 200 rounds.
        for (AI* ai : gm().AIList) ai->SetKillNumber(0);
        gm().SetAIRandomKillNumber();
        int sum = 0;
        for (AI* ai : gm().AIList) sum += ai->GetKillNumber();
        EXPECT_LE(sum, 7);
        EXPECT_LE(gm().AIList[0]->GetKillNumber(), 3);
    }
}

TEST_F(GameManagerTest, ResetAIPlacesTheFieldAheadOfThePlayerAndRanksItFromTheBack) {
    gm().ResetAI();
    // Fifteen riders have 14 gaps between them, so the first stands at 3 and the last at 3 +
    // AIInitDistance.
    const float d = game().config().AIInitDistance / 14.0f;
    for (size_t i = 0; i < gm().AIList.size(); ++i) {
        const AI& ai = *gm().AIList[i];
        EXPECT_FLOAT_EQ(ai.GetPositionZ(), 3.0f + d * static_cast<float>(i));
        EXPECT_GE(ai.GetPositionX(), -4.0f);
        EXPECT_LE(ai.GetPositionX(), 3.0f);
        // Index 0 is the rider nearest the start and holds place 15, index 14 holds place 1. This
        // order is the reverse of the one a ranking pass leaves.
        EXPECT_EQ(ai.Rank, 15 - static_cast<int>(i));
        EXPECT_FALSE(ai.GetAIName().empty());
    }
}

// ---------------------------------------------------------------- without a race

// The controller alone on a Game: revive rays, the name walk, rating and vibration.
class GameManagerRulesTest : public GameFixture {
  protected:
    // No scene is built, so there are no riders and no track; the tests add what they need.
    void SetUp() override {
        StartGame();
        ctx = std::make_unique<RaceContext>(ContextFor(game()));
        gm = std::make_unique<GameManager>(*ctx);
    }
    // A ramp on the "BoostPlatform" layer with its near face at z.
    void AddRamp(float x, float z) {
        auto ramp = std::make_unique<Node>("ramp");
        ramp->layer = "BoostPlatform";
        ramp->collider = ColliderDesc{};
        ramp->collider->size = Vec3{2.0f, 2.0f, 2.0f};
        // The box is 2 deep and centred on its node, so the centre lies 1 beyond the near face:
        // for z = 30 it is at 31 and the ramp spans 30 to 32.
        ramp->SetPosition(Vec3{x, 0.0f, z + 1.0f});
        // The scene takes over the node and ramp is empty after the move, so the returned pointer
        // is used from here on.
        Node* placed = game().sceneRoot().AddChild(std::move(ramp));
        game().physics().AddFromNode(*placed);
    }
    std::unique_ptr<RaceContext> ctx;
    std::unique_ptr<GameManager> gm;
};

TEST_F(GameManagerRulesTest, TheReviveLandsBesideTheRampAhead) {
    EXPECT_EQ(gm->RevivePosition(10.0f), (Vec3{0.0f, 0.72f, 15.0f}));  // nothing ahead
    AddRamp(0.0f, 30.0f);
    const Vec3 centre = gm->RevivePosition(10.0f);
    EXPECT_NEAR(centre.x, -3.0f, 1e-4f);
    // The landing point is 5 units before the ramp's near face at 30, not 5 units ahead of the
    // player, which would be 15.
    EXPECT_NEAR(centre.z, 25.0f, 1e-4f);
    // From 57 the ramp's far face at 32 is 25 units behind, so the plain step of 5 applies: 62, in
    // the middle.
    EXPECT_EQ(gm->RevivePosition(31.0f + 26.0f), (Vec3{0.0f, 0.72f, 62.0f}));  // out of reach
}

TEST(GameManagerReviveTest, NearTheLeftEdgeTheReviveGoesRight) {
    struct Case {
        float hitX, x;
    };
    // From -1.5 upwards the revive goes 3 to the left of the hit, from -1.6 downwards 4 to the
    // right. The two close values pin the change of side: -1.5 gives -4.5, but -1.6 gives 2.4.
    for (const Case c :
         {Case{-2.0f, 2.0f}, Case{0.0f, -3.0f}, Case{-1.5f, -4.5f}, Case{-1.6f, 2.4f}, Case{3.0f, 0.0f}})
        EXPECT_FLOAT_EQ(GameManager::ReviveX(c.hitX), c.x) << c.hitX;
}

TEST_F(GameManagerRulesTest, TheRatingPromptFallsOnTheSecondThenEveryFifthRace) {
    GameConfig& c = game().config();
    c.FirstRateLimit = 2;
    c.OtherRateLimit = 5;
    std::vector<int> prompted;
    for (int n = 0; n <= 13; ++n)
        if (gm->TimingToRate(n)) prompted.push_back(n);
    // The first prompt comes at FirstRateLimit, later ones every OtherRateLimit races: 2, 2 + 5, 7
    // + 5.
    EXPECT_EQ(prompted, (std::vector<int>{2, 7, 12}));
    c.OtherRateLimit = 0;
    prompted.clear();
    for (int n = 0; n <= 13; ++n)
        if (gm->TimingToRate(n)) prompted.push_back(n);
    // A zero interval means no repeats, and must not end in a division by zero.
    EXPECT_EQ(prompted, (std::vector<int>{2}));

    c.OtherRateLimit = 5;
    c.rateSwitch = 0;
    // Race 7 is one of the prompting races found above, so the answers below depend on the
    // switches alone.
    game().data().GameCompletedTimes = 7;
    game().data().IsRated = 0;
    EXPECT_TRUE(gm->ShouldShowRating());
    game().data().IsRated = 1;
    EXPECT_FALSE(gm->ShouldShowRating());
    // MustRate overrides an earlier rating, but not rateSwitch: with that at 1 the prompt stays
    // away even so.
    game().debug().MustRate = true;
    EXPECT_TRUE(gm->ShouldShowRating());
    c.rateSwitch = 1;
    EXPECT_FALSE(gm->ShouldShowRating());
}

TEST_F(GameManagerRulesTest, VibrationFollowsTheSwitchAndThePlatform) {
    // The cast is unchecked and holds only while the fixture installs a recording host.
    auto& host = static_cast<RecordingVibrationHost&>(game().vibration());
    game().data().VibrateSwitch = 0;
    gm->ShortVibration();
    gm->StartVibration();
    gm->StopVibration();
    EXPECT_TRUE(host.pulses().empty());
    // With the switch off even the stop request does not reach the host.
    EXPECT_EQ(host.cancels(), 0);

    game().data().VibrateSwitch = 1;
    gm->ShortVibration();
    gm->StartVibration();
    EXPECT_EQ(host.pulses(), (std::vector<int>{200, 2000}));
    gm->ShortVibrationFiveTimes();
    StepSeconds(2.0f);
    // The two pulses from before plus five more. Simulated time has to run first, as the series is
    // spread over it.
    EXPECT_EQ(host.pulses().size(), 7u);

    // An iPhone taps once per request, a stop included, and vibrates nothing else.
    gm->hooks.isIPhone = true;
    gm->StopVibration();
    EXPECT_EQ(host.haptics(), 1);
    // On an iPhone the stop was turned into a tap, so no cancel is sent.
    EXPECT_EQ(host.cancels(), 0);
}

TEST_F(GameManagerRulesTest, AINamesWalkForwardInSmallSteps) {
    const auto& names = game().data().catalogue().AINames();
    ASSERT_GT(names.size(), 15u);
    const int n = static_cast<int>(names.size());
    const int maxStep = std::max(1, n / 15);
    int previous = gm->aiRandomValue;
    for (int i = 0; i < 100; ++i) {
        const int id = gm->RandomAIID();
        // Adding n keeps the step positive when the walk wraps round: with 100 names, from 98 to 2
        // is (2 - 98 + 100) % 100 = 4, within the limit of 100 / 15 = 6. Fifteen draws in a row
        // span at most 14 such steps, less than a full round, so no index comes twice among them.
        const int step = (id - previous + n) % n;
        EXPECT_GE(step, 1);
        EXPECT_LE(step, maxStep);
        EXPECT_NE(names[static_cast<size_t>(id)].name, game().data().PlayerName);
        previous = id;
    }
}

TEST_F(GameManagerRulesTest, TheNameWalkGivesUpWhenEveryNameIsThePlayers) {
    // A profile whose AI name table holds only the player's name.
    Catalogue catalogue = Catalogue::LoadBuiltIn(assets / "tables", game().log());
    catalogue.SetAINames(
        {{1, "Rider", "Rider", "1"}, {2, "Rider", "Rider", "2"}, {3, "Rider", "Rider", "3"}});
    MemoryPrefsStore prefs(&game().log());
    EventManager events;
    // Declared after prefs and events, which it is given, so that it is destroyed before them.
    GameData data(prefs, game().clock(), game().log(), events, dataFolder.path(), "English");
    data.InitPlayerData(std::move(catalogue), nullptr);
    data.PlayerName = "Rider";
    RaceContext local = ContextFor(game());
    // Takes everything from the running game except the profile, so the walker sees only the three
    // names above.
    RaceContext withData{
        local.log, local.clock,  local.random,    local.scheduler,    local.tweens,  local.events,
        data,      local.config, local.physics,   local.resources,    local.pools,   local.sceneRoot,
        local.fx,  local.audio,  local.vibration, local.localization, local.pointer, local.debug};
    GameManager walker(withData);
    const int id = walker.RandomAIID();
    // With no name allowed, any valid index will do. The point is that the call returns at all
    // instead of searching forever.
    EXPECT_GE(id, 0);
    EXPECT_LT(id, 3);
}

}  // namespace
}  // namespace fr::test
