// The player's rider in a built race: steering from the finger, pick-ups and their HUD reports,
// knock-outs, crash, revive, finish, the tutorial stages and the avatar built from the equipped
// items. Contacts are handed to the rider as the physics step would.
#include "game/riders/PlayerController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioHost.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/input/PointerSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/PlayerAvatar.hpp"
#include "game/riders/RobotController.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

// Sets up a complete race but drives the rider by hand: Frame advances it, Touch delivers a
// contact, and the recording hosts keep what it asked of effects, audio and vibration. Tests can
// therefore count exact frames and requests without waiting for the physics step to find a
// contact.
class PlayerTest : public GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        // The tutorial flag is cleared before the scene starts, because setDethFalse(true) puts
        // the rider into the tutorial stages when it is set.
        data().isNoviceGuide = 0;
        game().Tick();
        scene = std::make_unique<RaceScene>(RaceScene::ContextOf(game(), &pointer), game().prefs());
        scene->Start();
        player = &scene->player();
        // Far beyond the laid track, where only the test's own items lie.
        level().totalLength = 100000;
        Place({0, 0, kFar});
        // The state is set by hand, skipping whatever leads up to the start; a crash, for one,
        // counts only during a race.
        gm().gameState = GameState::playing;
        player->setDethFalse(true);
        // The race scene leaves the looks to the front end; the rider here wears the starting kit.
        avatar = std::make_unique<PlayerAvatar>(scene->context(), *player);
        // Building the scene and the avatar may already have requested effects. Dropping them
        // makes a later Played check speak for the test's own actions.
        fx().Clear();
    }

    static constexpr float kFar = 20000.0f;

    GameData& data() { return game().data(); }
    GameManager& gm() { return scene->gameManager(); }
    GameUI& ui() { return scene->ui(); }
    LevelManager& level() { return scene->levelManager(); }
    // Casting to a reference throws if the game was given another kind of host, so a wrong fixture
    // setup shows at once instead of as a null pointer later.
    RecordingFxHost& fx() { return dynamic_cast<RecordingFxHost&>(game().fx()); }
    RecordingAudioHost& audio() { return dynamic_cast<RecordingAudioHost&>(game().audio()); }
    RecordingVibrationHost& vibration() { return dynamic_cast<RecordingVibrationHost&>(game().vibration()); }

    void Place(Vec3 p) {
        player->node->SetPosition(p);
        // Both positions move together, so a teleport leaves no gap between the previous and the
        // current place that could pass for distance ridden.
        player->previousPosition = p;
    }
    // One frame of the rider alone (the clock moves on first, so the frame has its 1/60 s).
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game().Tick();
            player->Update();
        }
    }
    // A road item the rider meets; its collider is what the physics step would hand over.
    Collider& Item(RoadItemType type, Vec3 at, const std::string& tag = "") {
        Node* n = game().sceneRoot().AddChild(std::make_unique<Node>("item"));
        n->roadItemType = static_cast<int>(type);
        n->tag = tag;
        // The two children mirror what a chest needs: its test expects the mesh to be hidden and
        // the sound to be switched on, which can only be seen if the sound starts inactive. The
        // scene root owns the node, so the returned collider's node outlives this call.
        n->SetPosition(at);
        n->AddChild(std::make_unique<Node>("mesh"));
        Node* sound = n->AddChild(std::make_unique<Node>("sound"));
        sound->SetActive(false);
        return game().physics().Add(*n, ColliderDesc{ColliderShape::Box, Vec3::zero, Vec3::one, true});
    }
    void Touch(Collider& c) { player->OnTriggerEnter(c); }

    // Declaration order matters: the scene holds a pointer to the pointer source and the avatar
    // refers to the scene's rider, so destruction has to run avatar, scene, pointer.
    ManualPointer pointer;
    std::unique_ptr<RaceScene> scene;
    PlayerController* player = nullptr;
    std::unique_ptr<PlayerAvatar> avatar;
};

// ---------------------------------------------------------------- steering

TEST_F(PlayerTest, DraggingAcrossTheReferenceWidthMovesTheTargetByNineTimesStepTimesGain) {
    struct Case {
        float screenWidth, lateralSpeed, from, to, expected;
    };
    // Expected target: the dragged share of 1080 pixels, times 9/60, times the gain. A full drag
    // at gain 20 gives 3; at gain 200 it would give 30, but the lane limit cuts it to 4.5.
    const Case cases[] = {
        {1080, 20, 0, 1080, 9.0f / 60.0f * 20.0f},  // 3.0
        {1080, 20, 540, 0, -4.5f / 60.0f * 20.0f},  // half the width to the left
        {2160, 20, 0, 2160, 3.0f},                  // beyond pixel 1080 the pointer saturates
        {1080, 200, 0, 1080, 4.5f},                 // the target never leaves the road
        {1080, 200, 1080, 0, -4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        game().config().lateralSpeed = c.lateralSpeed;
        pointer.SetScreenSize({c.screenWidth, 1920});
        // Each case starts with the finger up and the rider back in the middle, and one frame
        // passes like that, so the next press counts as a new drag and not as a continuation of
        // the last one.
        pointer.Release();
        player->setDethFalse(true);
        Place({0, 0, kFar});
        Frame();
        pointer.Press({c.from, 500});
        Frame();  // the press only anchors the drag at the rider's x
        EXPECT_FLOAT_EQ(player->tg_x, 0.0f);
        // The drag is split into ten moves so that the lane limit is checked along the way and not
        // just at the end.
        for (int i = 1; i <= 10; ++i) {
            pointer.Move({c.from + (c.to - c.from) * static_cast<float>(i) / 10.0f, 500});
            Frame();
            EXPECT_LE(std::abs(player->tg_x), PlayerController::kLaneLimit);
        }
        EXPECT_NEAR(player->tg_x, c.expected, 1e-4f);
        // Holding still keeps the target.
        Frame(5);
        EXPECT_NEAR(player->tg_x, c.expected, 1e-4f);
    }
}

TEST_F(PlayerTest, TheSettingsPageCountsAsFingerUpUnlessADashRuns) {
    pointer.Press({540, 500});
    Frame();
    EXPECT_TRUE(player->mousedown);
    // The pointer stays pressed throughout, so the finger can only count as up because of the
    // settings flag.
    player->isShowSetting = true;
    Frame();
    EXPECT_FALSE(player->mousedown);
    EXPECT_TRUE(player->IsMouseUp());
    // Any dash kind keeps the rider at touch speed and spin with the finger up.
    player->dash_type = DashType::DASH;
    // The settings page is still open here; the dash takes precedence over it. The fuel keeps the
    // dash from running out within the frame.
    player->dash_fuel = 500;
    Frame();
    EXPECT_TRUE(player->mousedown);
}

// During the dash the held position is pixel 0. If the real touch at 1080 continued that drag, it
// would count as a full width and throw the target sideways. Anchoring anew leaves the target at
// the rider's own x.
TEST_F(PlayerTest, ATouchDuringADashStartsAFreshDragInsteadOfJumpingSideways) {
    player->dash_type = DashType::DASH;
    player->dash_fuel = 5000;
    Frame();  // finger up, but the dash holds the finger down at pixel 0
    pointer.Press({1080, 500});
    Frame();
    EXPECT_NEAR(player->tg_x, player->GetPositionX(), 1e-3f);
}

// ---------------------------------------------------------------- pick-ups

TEST_F(PlayerTest, CoinsOfOneRunReachTheHudAsOneReportAfterTheLast) {
    Collider& a = Item(RoadItemType::coin, {0, 0.75f, kFar + 5});
    Collider& b = Item(RoadItemType::coin, {0, 0.75f, kFar + 30});
    Touch(a);
    // Twenty frames is less than the reporting delay, so the second coin arrives while the first
    // is still waiting.
    Frame(20);
    Touch(b);
    std::vector<int> reports;
    int last = ui().coinsAdditions;
    for (int step = 1; step <= 40; ++step) {
        Frame();
        if (ui().coinsAdditions != last) reports.push_back(step), last = ui().coinsAdditions;
    }
    // Each coin restarts the wait. Counted from the second touch the report comes at frame 31; had
    // the first coin's wait simply run on, it would have come at frame 11, followed by another for
    // the second coin.
    EXPECT_EQ(reports, std::vector<int>{31});
    EXPECT_EQ(ui().coinsAdditions, 2 * game().config().coinValue);
    EXPECT_EQ(gm().CompeRecord.coinGold, 2 * game().config().coinValue);
}

// A touched item stays bound to the rider while its animation plays, and touches on a bound item
// pay nothing. The binding ends with frame 62, when the node is hidden, so the pooled item can be
// used again.
TEST_F(PlayerTest, APickUpPaysOnceUntilItsAnimationEndsAndHidesTheItem) {
    Collider& coin = Item(RoadItemType::coin, {0, 0.75f, kFar + 5});
    Touch(coin);
    Touch(coin);
    EXPECT_EQ(player->coin_collected, 1);
    EXPECT_TRUE(fx().Played("PickedUp_GoldCoin"));
    // Frames 61 and 62 are checked separately to pin the exact frame on which the coin disappears.
    Frame(61);
    EXPECT_TRUE(coin.node().activeSelf());
    Frame();
    EXPECT_FALSE(coin.node().activeSelf());
    EXPECT_EQ(player->BoundPickups(), 0);
    // The pooled coin comes back in a later race and pays again.
    coin.node().SetActive(true);
    Touch(coin);
    EXPECT_EQ(player->coin_collected, 1);  // the first one was reported meanwhile
}

TEST_F(PlayerTest, OnARewardLevelACoinIsWorthTheRewardValueWithoutVibrating) {
    const StageEntity* stage = level().CurrentStage();
    ASSERT_NE(stage, nullptr);
    // One win short of the stage's win count is what makes the current run a reward level.
    data().CurrentMapWinCount = stage->mapWinCount - 1;
    ASSERT_TRUE(level().isRewardLevel());
    // Pulses are compared with an earlier count because the recorder may already hold some from
    // the setup.
    const size_t pulses = vibration().pulses().size();
    Touch(Item(RoadItemType::coin, {0, 0.75f, kFar + 5}));
    EXPECT_EQ(player->coin_collected, game().config().rewardCoinValue);
    EXPECT_EQ(vibration().pulses().size(), pulses);

    // With no wins the level is a normal one again. No frame passes between the two touches, so
    // nothing is reported and coin_collected adds up across both.
    data().CurrentMapWinCount = 0;
    Touch(Item(RoadItemType::coin, {0, 0.75f, kFar + 6}));
    EXPECT_EQ(player->coin_collected, game().config().rewardCoinValue + game().config().coinValue);
    EXPECT_EQ(vibration().pulses().size(), pulses + 1);
}

TEST_F(PlayerTest, KeysChestsAndDiamondsGoToTheirOwnCounters) {
    std::vector<std::string> sent;
    // The hook stands in for the tracking service and keeps just the event names, in order. The
    // final comparison also shows that a diamond sends no event.
    gm().hooks.track = [&sent](std::string_view event, const nlohmann::json&) { sent.emplace_back(event); };
    const int keys = data().keys;
    Touch(Item(RoadItemType::key, {0, 1, kFar + 5}));
    Touch(Item(RoadItemType::diamond, {0, 1, kFar + 6}));
    Collider& chest = Item(RoadItemType::TreasureChest, {0, 1, kFar + 7});
    Touch(chest);
    EXPECT_EQ(data().keys, keys + 1);
    EXPECT_TRUE(player->luckyBox);
    EXPECT_FALSE(chest.node().Find("mesh")->activeSelf());
    EXPECT_TRUE(chest.node().Find("sound")->activeSelf());
    // Diamonds wait for the HUD as coins do, so the counter is read after 31 frames, while the key
    // is added to the saved data at once.
    Frame(31);
    EXPECT_EQ(ui().diamondCollect, 1);
    EXPECT_EQ(sent, (std::vector<std::string>{"pickUpKey", "pickUpTreasureChest"}));
}

// The magnet works on the level's coinList, so both coins are entered there as well as in the
// physics world. The coin 60 units ahead is out of reach and must not move at all.
TEST_F(PlayerTest, TheMagnetDrawsNearbyCoinsIntoTheRider) {
    gm().useMagnet = true;
    Collider& coin = Item(RoadItemType::coin, {2, 0.75f, kFar + 3});
    level().coinList.push_back(&coin.node());
    Collider& far = Item(RoadItemType::coin, {2, 0.75f, kFar + 60});
    level().coinList.push_back(&far.node());
    const Vec3 start = coin.node().position();
    Frame(10);
    // Both distances are measured from the rider's position after the ten frames, so its own
    // movement cannot pass for attraction.
    EXPECT_LT((coin.node().position() - player->getPlayerPos()).Length(),
              (start - player->getPlayerPos()).Length());
    EXPECT_EQ(far.node().position().z, kFar + 60);
}

// ---------------------------------------------------------------- knock-outs

class PlayerKnockOutTest : public PlayerTest {
  protected:
    // The base setup has to run first, since the rivals exist only once the scene has started. A
    // fatal assertion here skips the test body, which would otherwise use null pointers.
    void SetUp() override {
        PlayerTest::SetUp();
        ai = gm().AIList.front();
        robot = ai->robotController;
        ASSERT_NE(robot, nullptr);
        body = robot->node->FindDeep("BikeCollider");
        ASSERT_NE(body, nullptr);
    }
    void RobotAt(Vec3 p) { robot->node->SetPosition(p); }
    // The contact is the collider on the rival's bike body, looked up in the physics world by its
    // node, and it goes straight to hitTrigger instead of through OnTriggerEnter.
    void Hit() { player->hitTrigger(*game().physics().Find(*body)); }
    AI* ai = nullptr;
    RobotController* robot = nullptr;
    Node* body = nullptr;
};

TEST_F(PlayerKnockOutTest, TouchingARiderAheadKnocksItDownAndPays) {
    // A gap of 0.3 is close enough to knock a rival down even from the ground; the next test uses
    // 2, which is not. The offset of 1 to the right decides the side of the attack and the
    // direction of the push.
    RobotAt({1, 0, kFar + 0.3f});
    const int coins = ui().coinsAdditions;
    Hit();
    EXPECT_EQ(gm().CompeRecord.killAmount, 1);
    EXPECT_TRUE(robot->fallen);
    EXPECT_EQ(ui().killCount, 1);
    EXPECT_EQ(ui().coinsAdditions - coins, static_cast<int>(data().GetBasicsByKey("击杀金币")->value));
    // The rider is to the right of the player: it is pushed on to the right.
    EXPECT_FLOAT_EQ(robot->damageVelocity.x, 0.2f);
    // Punch and kick are both accepted, because the test fixes only the side of the attack and not
    // which of the two is played.
    const auto& r = fx().requests();
    const bool rightAttack = std::any_of(r.begin(), r.end(), [](const RecordingFxHost::Request& q) {
        return q.state == "RightPunch_ani_001" || q.state == "RightKick_ani_001";
    });
    EXPECT_TRUE(rightAttack);
    // A rider already going down is not counted twice.
    Hit();
    EXPECT_EQ(gm().CompeRecord.killAmount, 1);
}

// Distance and ground contact decide together. At 2 units on the ground the rival gets a forward
// push of 0.5 and stays up, so the same rival can be hit again from the air and counted for the
// first time.
TEST_F(PlayerKnockOutTest, FromWellBehindOnTheGroundItIsOnlyShoved) {
    RobotAt({0, 0, kFar + 2});
    Hit();
    EXPECT_FALSE(robot->fallen);
    EXPECT_EQ(gm().CompeRecord.killAmount, 0);
    EXPECT_FLOAT_EQ(robot->damageVelocity.z, 0.5f);
    // In the air the same touch knocks it down.
    player->is_onground = false;
    Hit();
    EXPECT_TRUE(robot->fallen);
    EXPECT_EQ(gm().CompeRecord.killAmount, 1);
}

// ---------------------------------------------------------------- crash, revive, finish

TEST_F(PlayerTest, ACrashHandsTheRaceToTheReviveOfferAndRecordsHowFarItGot) {
    level().totalLength = 1000;
    Place({0, 0, 570});
    // The rider is given speed first, so that the 0 expected below is a result of the crash.
    player->motor_speed = 1.2f;
    player->Death();
    EXPECT_EQ(gm().gameState, GameState::pause);
    EXPECT_TRUE(player->bike_death);
    // 570 of 1000 is 57 percent, but the record is coarser than that and holds 50.
    EXPECT_EQ(gm().CompeRecord.runPercent, 50);
    EXPECT_EQ(gm().CompeRecord.dropDeadTimes, 1);
    EXPECT_EQ(player->motor_speed, 0.0f);
    EXPECT_TRUE(fx().Played("DeathFlyAway_ani"));
    EXPECT_FALSE(audio().engineRunning());
}

// Three conditions each block a crash, and each is tried alone, which is why the rainbow flag is
// cleared before the position is changed. On the rainbow road a call to Death still has one
// effect: it ends the running dash.
TEST_F(PlayerTest, NoCrashOnTheRainbowRoadPastTheFinishOrOutsideARace) {
    player->RainbowMode = true;
    player->dash_type = DashType::DASH;
    player->Death();
    EXPECT_EQ(player->dash_type, DashType::NO_DASH);
    EXPECT_FALSE(player->bike_death);
    player->RainbowMode = false;

    level().totalLength = 1000;
    // Standing exactly at the track length already counts as past the finish.
    Place({0, 0, 1000});
    player->Death();
    EXPECT_FALSE(player->bike_death);

    Place({0, 0, 10});
    gm().gameState = GameState::end;
    player->Death();
    EXPECT_FALSE(player->bike_death);
    EXPECT_EQ(gm().CompeRecord.dropDeadTimes, 0);
}

TEST_F(PlayerTest, ARevivalGetsUpAndWaitsWithAPerfectDashForTheFirstTouch) {
    player->Death();
    // Death leaves the race paused at the revive offer, so the test resumes it by hand before
    // reviving.
    gm().gameState = GameState::playing;
    fx().Clear();
    // False means getting up within the same race, whereas the fixture passes true to begin a new
    // one. The reward is a separate call made afterwards.
    player->setDethFalse(false);
    player->SetReviveReward();
    EXPECT_FALSE(player->bike_death);
    EXPECT_FALSE(player->is_stand);
    EXPECT_TRUE(fx().Played("LayStand_ani"));
    EXPECT_FLOAT_EQ(player->dash_fuel, 1000.0f);
    // The fuel is spread over 240 frames, about 4.17 a frame or 4 seconds at 60 frames a second.
    // The immunity of 180 frames lasts 3 seconds.
    EXPECT_FLOAT_EQ(player->fuel_consume, 1000.0f / 240.0f);
    EXPECT_TRUE(ui().revivedEnergyShown);
    EXPECT_EQ(player->UndeadClock, 180);

    // Immune to explosives for 180 frames.
    Collider& bomb = Item(RoadItemType::explosion, {0, 0.5f, kFar});
    Touch(bomb);
    EXPECT_FALSE(player->bike_death);

    // A frame without a finger must leave the prepared dash unused; the first touch starts it and
    // clears both the flag and the HUD hint.
    Frame();
    EXPECT_EQ(player->dash_type, DashType::NO_DASH);  // waits for the finger
    pointer.Press({540, 500});
    Frame();
    EXPECT_EQ(player->dash_type, DashType::PERFECT_DASH);
    EXPECT_FALSE(player->isRevivedReward);
    EXPECT_FALSE(ui().revivedEnergyShown);
}

// The win count is changed before setDethFalse(true) is called again, because the fixture's own
// start took place on a normal level. 99900 units at 5 a frame last 19980 frames, or 333 seconds,
// which outlasts the level.
TEST_F(PlayerTest, StartingARewardLevelGivesADashForTheWholeLevel) {
    data().CurrentMapWinCount = level().CurrentStage()->mapWinCount - 1;
    player->setDethFalse(true);
    EXPECT_FLOAT_EQ(player->dash_fuel, 99900.0f);
    EXPECT_FLOAT_EQ(player->fuel_consume, 5.0f);
    EXPECT_TRUE(player->isRevivedReward);
    EXPECT_FLOAT_EQ(player->NOSTextScale, 1.7f);
}

TEST_F(PlayerTest, TheFinishLineEndsTheRaceWithTheFinishPose) {
    // The item type is none, so the rider can recognise the line only by its tag.
    Collider& line = Item(RoadItemType::none, {0, 15, kFar + 1}, "end_collider");
    fx().Clear();
    Touch(line);
    EXPECT_EQ(gm().gameState, GameState::end);
    EXPECT_TRUE(player->Rainbow_FX && player->Rainbow_FX->activeSelf());
    // The finish pose comes from the equipped action: the item's model name doubles as the
    // animation name, so the expectation follows the table instead of a fixed string.
    const ItemEntity* action = data().GetItemById(data().CurrentUseActionId);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(fx().Played(action->itemModel));
    EXPECT_EQ(audio().sounds().back(), "cheer");
    // A second touch after the finish changes nothing.
    Touch(line);
    EXPECT_EQ(gm().gameState, GameState::end);
}

// ---------------------------------------------------------------- scenery

TEST_F(PlayerTest, TheRoadTileFarBehindLeapfrogsToTheFrontOfTheRing) {
    // The tiles vector owns the nodes while the ring holds plain pointers to them. That is why the
    // ring is emptied at the end, before the nodes go out of scope.
    std::vector<std::unique_ptr<Node>> tiles;
    std::vector<Node*>& ring = level().roadResList;
    ring.clear();
    for (int i = 1; i <= 4; ++i) {
        tiles.push_back(std::make_unique<Node>("tile" + std::to_string(i)));
        tiles.back()->SetLocalPosition({0, -0.15f, 100.0f * static_cast<float>(i)});
        ring.push_back(tiles.back().get());
    }
    level().totalLength = 2000;
    Node* first = ring.front();
    struct Case {
        float z;
        bool moves;
    };
    // Past the first tile by more than 190, and in the last 41 units of a hundred.
    for (const Case c : {Case{289.5f, false}, Case{358.0f, false}, Case{359.0f, true}}) {
        // The first tile lies at 100. At 289.5 the rider is 189.5 past it, just short of 190. At
        // 358 the distance suffices, but 58 is not yet in the last 41 units of its hundred. At 359
        // both conditions hold.
        SCOPED_TRACE(c.z);
        Place({0, 0, c.z});
        // Without speed the rider stays at the chosen z, so the frame judges exactly that
        // position.
        player->motor_speed = 0;
        Frame();
        EXPECT_EQ(ring.front() != first, c.moves);
    }
    // The tile goes one length beyond the last one, 400 + 100 = 500, and from the front of the
    // list to its back, so the ring stays sorted by distance.
    EXPECT_FLOAT_EQ(first->localPosition().z, 500.0f);
    EXPECT_EQ(ring.back(), first);
    // Near the finish nothing moves any more.
    Place({0, 0, 1659.0f});
    // 1659 meets both earlier conditions: the front tile now lies at 200 and 59 is within the last
    // 41 units. Only the nearness of the finish at 2000 can hold the tile back.
    Node* front = ring.front();
    Frame();
    EXPECT_EQ(ring.front(), front);
    ring.clear();
}

// ---------------------------------------------------------------- rainbow road

TEST_F(PlayerTest, TheRainbowRampLiftsTheRiderOntoTheRoadInTheSky) {
    Node road("Rainbom");
    // A scale of zero is how the road is kept closed; the jump sets it to one and the landing
    // after the fall sets it back.
    road.SetLocalScale(Vec3::zero);
    player->RainbowRoad = &road;
    player->motor_speed = 1.2f;
    player->RainbowJump();
    EXPECT_TRUE(player->RainbowMode);
    EXPECT_FLOAT_EQ(player->y_speed, 1.93f);
    EXPECT_FLOAT_EQ(road.position().z, kFar + 138.0f);
    EXPECT_EQ(road.localScale(), Vec3::one);
    EXPECT_EQ(gm().CompeRecord.rainbowJump, 1);

    // A crooked landing up there does not crash.
    pointer.Press({540, 500});
    // The frame limit turns a rider who never lands into a failed expectation instead of an
    // endless loop.
    for (int i = 0; i < 400 && !player->is_onground; ++i) Frame();
    EXPECT_TRUE(player->is_onground);
    EXPECT_FLOAT_EQ(player->GetPositionY(), player->RainbowHeight);
    EXPECT_FALSE(player->bike_death);

    // The end of the road drops the rider back; landing restores gravity and closes the road.
    Touch(Item(RoadItemType::rainbowEnd, player->getPlayerPos()));
    EXPECT_TRUE(player->RainbowFall);
    // Gravity is tripled for the way down only. If landing did not restore it, later jumps in the
    // race would be far too short.
    EXPECT_FLOAT_EQ(player->gravity, game().config().gravityPerFrame * 3.0f);
    pointer.Release();
    for (int i = 0; i < 600 && player->RainbowFall; ++i) Frame();
    EXPECT_FALSE(player->RainbowFall);
    EXPECT_FLOAT_EQ(player->gravity, game().config().gravityPerFrame);
    EXPECT_EQ(road.localScale(), Vec3::zero);
    EXPECT_EQ(player->UndeadClock, 40 - 1);  // the landing frame already counted down once
    // The road is a local node, so the rider must let go of it before it is destroyed.
    player->RainbowRoad = nullptr;
}

// ---------------------------------------------------------------- tutorial

TEST_F(PlayerTest, TheTutorialWalksThroughItsStages) {
    // The flag has to be set before the restart, because setDethFalse(true) chooses between the
    // tutorial and a normal race.
    data().isNoviceGuide = 1;
    player->setDethFalse(true);
    EXPECT_EQ(player->tut_stage, 1);
    Frame();
    // Finger up: slow motion and the first hint.
    EXPECT_FLOAT_EQ(player->tscale, 0.0f);
    EXPECT_TRUE(player->tut.shown && player->tut.guide[0]);
    // The clock is checked only for running slower than normal, while the requested scale tscale
    // is checked exactly.
    EXPECT_LT(game().clock().timeScale(), 1.0f);
    pointer.Press({540, 500});
    Frame();
    EXPECT_FLOAT_EQ(player->tscale, 1.0f);
    EXPECT_FALSE(player->tut.shown);

    // A ramp starts the scripted jump.
    player->motor_speed = 1.2f;
    Touch(Item(RoadItemType::obstacle, player->getPlayerPos()));
    EXPECT_EQ(player->tut_stage, 2);
    EXPECT_FLOAT_EQ(player->y_speed, 0.7f);
    EXPECT_EQ(player->stunt_type, static_cast<int>(FlipType::FWD));
    // The scripted jump holds the rider in stage 2 until it has turned far enough; 1050 degrees is
    // just short of three full flips.
    for (int i = 0; i < 400 && player->tut_stage == 2; ++i) Frame();
    EXPECT_EQ(player->tut_stage, 3);
    EXPECT_GT(player->stunt_rot_acc, 1050.0f);
    // The hint for stage 3 is looked for one frame later, once an Update has run in the new stage.
    Frame();
    EXPECT_TRUE(player->tut.shown && player->tut.guide[2]);

    // Letting go after the countdown lands it and shows the last hint.
    pointer.Release();
    // The release is accepted only after a countdown, and time may run slowly meanwhile, so the
    // limit is far more generous than for the jump.
    for (int i = 0; i < 3000 && player->tut_stage == 3; ++i) Frame();
    EXPECT_EQ(player->tut_stage, 4);
    EXPECT_TRUE(player->tut.guide[3]);
    EXPECT_FALSE(player->tut.bg);
}

// ---------------------------------------------------------------- avatar

TEST_F(PlayerTest, TheAvatarIsBuiltFromTheEquippedItems) {
    // The equipped ids become node names: bikes are padded to two digits, so 3 gives bike_03,
    // while the trail uses its id as it stands.
    data().CurrentUseBikeId = 3;
    data().CurrentUseRiderId = 12;
    data().CurrentUseMarkId = 203;
    data().CurrentUseTurboId = 250;  // not a turbo: the default flames
    avatar->ChangeAvatar();
    ASSERT_NE(avatar->target, nullptr);
    ASSERT_EQ(avatar->target->childCount(), 2);
    EXPECT_EQ(player->motorAnimator->name, "bike_03");
    EXPECT_EQ(player->playerAttackAnimator->name, "rider_12");
    ASSERT_TRUE(player->red_burner && player->blue_burner);
    EXPECT_EQ(player->red_burner->name, "turbo_300");
    EXPECT_EQ(player->blue_burner->name, "turbo_300_b");
    // Both flames are built together, but the blue one starts hidden.
    EXPECT_FALSE(player->blue_burner->activeSelf());
    // bike 3's offset "0,0.5,-0.95", lowered by 0.6
    const Vec3 at = player->blue_burner->localPosition();
    EXPECT_NEAR(at.y, -0.1f, 1e-5f);
    EXPECT_NEAR(at.z, -0.95f, 1e-5f);
    ASSERT_NE(player->trail, nullptr);
    EXPECT_EQ(player->trail->parent()->name, "trail_203");
    ASSERT_NE(player->StuntGas, nullptr);
    EXPECT_EQ(player->StuntGas->name, "GasSmoke_04");
    EXPECT_EQ(player->StuntGasPoint->name, "RoundGas");
    EXPECT_FALSE(player->StuntGas->activeSelf());

    // Re-equipping rebuilds: still one bike, and a bike without an offset uses the default spot.
    data().CurrentUseBikeId = 4;
    data().CurrentUseMarkId = 0;
    avatar->ChangeAvatar();
    // An unchanged child count shows that the old parts were removed, not merely joined by the new
    // ones. Mark id 0 stands for no equipped trail and selects the default tyre line.
    EXPECT_EQ(avatar->target->childCount(), 2);
    EXPECT_EQ(avatar->FXGameObj->childCount(), 2);
    EXPECT_EQ(player->motorAnimator->name, "bike_04");
    EXPECT_EQ(player->trail->parent()->name, "TyreLine_Default");
    const Vec3 def = player->red_burner->localPosition();
    EXPECT_NEAR(def.y, 0.05f, 1e-5f);
    EXPECT_NEAR(def.z, -0.6f, 1e-5f);
    // The crown is found on the new bike and shown only in first place.
    gm().PlayerRank = 1;
    Frame();
    ASSERT_NE(player->Crown, nullptr);
    EXPECT_TRUE(player->Crown->activeSelf());
}

// The offset is read all or nothing. Blanks around a number are accepted, but a wrong count, a
// non-number or a gap as in "1,,3" gives no value, and no partly filled vector comes back.
TEST(PlayerAvatarOffset, ReadsThreeNumbersOrNothing) {
    struct Case {
        const char* text;
        std::optional<Vec3> expected;
    };
    const Case cases[] = {
        {"0,0.45,-0.9", Vec3{0, 0.45f, -0.9f}},
        {" 1 , 2 ,3 ", Vec3{1, 2, 3}},
        {"", std::nullopt},
        {"1,2", std::nullopt},
        {"1,2,3,4", std::nullopt},
        {"a,b,c", std::nullopt},
        {"1,,3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = PlayerAvatar::ParseOffset(c.text);
        // Presence is compared first and fatally, so the dereference below happens only when both
        // sides hold a vector.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

}  // namespace
}  // namespace fr::test
