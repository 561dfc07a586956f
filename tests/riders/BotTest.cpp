// The bot finger on a hand-laid stretch of road past the built track: it keeps out of a lane of
// boxes, rides over a ramp and lands the flip upright, and replays the same way for the same seed.
#include "game/riders/input/BotPointer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/PointerSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/LandInfo.hpp"
#include "game/riders/PlayerController.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

constexpr float kFar = 20000.0f;

// A race scene whose finger is either the bot or a finger held still in the middle.
class BotTest : public GameFixture {
  protected:
    void Build(float skill, bool useBot = true) {
        // The previous race goes before its Game does.
        scene.reset();
        bot.reset();
        StartGame();
        game().data().isNoviceGuide = 0;
        game().Tick();
        bot = std::make_unique<BotPointer>(game().random(), skill);
        PointerSource& finger = useBot ? static_cast<PointerSource&>(*bot) : still;
        scene = std::make_unique<RaceScene>(RaceScene::ContextOf(game(), &finger), game().prefs());
        scene->Start();
        bot->Attach(scene->context());
        still.Press({540, 500});
        player = &scene->player();
        LevelManager& level = scene->levelManager();
        // Only the test's items count: the rider races far past the built track.
        level.totalLength = 100000;
        level.roadItemList.clear();
        level.coinList.clear();
        level.rewardGoldItemList.clear();
        level.keyResIns = level.chestResIns = nullptr;
        player->node->SetPosition({0, 0, kFar});
        player->previousPosition = player->node->position();
        gm().gameState = GameState::playing;
        player->setDethFalse(true);
        player->motor_speed = game().config().touchRideSpeed;
        game().events().PlayerLanded.Add([this](const LandInfo& info) { landings.push_back(info); });
    }
    GameManager& gm() { return scene->gameManager(); }

    // A road item laid in the track builder's list, in a lane at z past the start.
    Node& Lay(RoadItemType type, float x, float z, Vec3 size) {
        Node* n = game().sceneRoot().AddChild(std::make_unique<Node>("item"));
        n->roadItemType = static_cast<int>(type);
        n->SetPosition({x, 0.5f, kFar + z});
        game().physics().Add(*n, ColliderDesc{ColliderShape::Box, Vec3::zero, size, true});
        scene->levelManager().roadItemList.push_back(n);
        return *n;
    }
    // One frame of the rider as the race runs it: contacts first, then the rider.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene->FixedPhysics(game().clock().deltaTime());
            player->Update();
            game().Tick();
        }
    }

    std::unique_ptr<BotPointer> bot;
    ManualPointer still;
    std::unique_ptr<RaceScene> scene;
    PlayerController* player = nullptr;
    std::vector<LandInfo> landings;
};

TEST_F(BotTest, AtHighSkillItStaysOutOfALaneOfBoxes) {
    for (bool useBot : {false, true}) {
        SCOPED_TRACE(useBot ? "bot" : "finger held still");
        Build(0.9f, useBot);
        // The rider starts in a lane blocked by boxes two rows deep 80 ahead, beside another one.
        player->node->SetPosition({1.0f, 0.0f, kFar});
        player->previousPosition = player->node->position();
        for (float z : {80.0f, 82.0f})
            for (float x : {-1.0f, 1.0f}) Lay(RoadItemType::box, x, z, {1.2f, 1.2f, 1.2f});
        Frame(150);
        ASSERT_GT(player->GetPositionZ(), kFar + 90.0f);
        const int hits = gm().CompeRecord.boxDeadTimes;
        if (useBot)
            EXPECT_EQ(hits, 0);
        else
            EXPECT_GT(hits, 0);  // the road really is blocked for a rider going straight
    }
}

TEST_F(BotTest, AtHighSkillItRidesTheRampAndLandsTheFlip) {
    // Seeds change the bot's own draws and the flip kind of the jump.
    for (uint64_t s : {11u, 12u, 13u}) {
        SCOPED_TRACE(s);
        seed = s;
        landings.clear();
        Build(0.9f);
        // A ramp a lane to the side and a box straight ahead: the bot must move over to jump.
        Lay(RoadItemType::obstacle, 3.0f, 70.0f, {2.0f, 1.0f, 1.0f});
        Lay(RoadItemType::box, 1.0f, 90.0f, {1.2f, 1.2f, 1.2f});
        Lay(RoadItemType::box, -1.0f, 90.0f, {1.2f, 1.2f, 1.2f});
        int airborne = 0;
        for (int f = 0; f < 400 && landings.empty(); ++f) {
            Frame();
            if (!player->is_onground) ++airborne;
        }
        ASSERT_GT(airborne, 12) << "the ramp was not taken";
        ASSERT_EQ(landings.size(), 1u);
        EXPECT_LT(landings[0].LandAngel, game().config().normalLandAngle);
        EXPECT_GE(player->stunt_rot_acc, 300.0f);  // it held the finger to flip at least once
        EXPECT_FALSE(player->bike_death);
        EXPECT_NE(player->dash_type, DashType::DEATH);
    }
}

TEST_F(BotTest, TheSameSeedPlaysTheSameRide) {
    auto ride = [this](float skill) {
        Build(skill);
        Lay(RoadItemType::obstacle, 1.0f, 40.0f, {2.0f, 1.0f, 1.0f});
        Lay(RoadItemType::box, -1.0f, 150.0f, {1.2f, 1.2f, 1.2f});
        std::vector<float> xs;
        for (int f = 0; f < 300; ++f) {
            Frame();
            xs.push_back(player->GetPositionX() + player->stunt_rot_acc);
        }
        return xs;
    };
    EXPECT_EQ(ride(0.4f), ride(0.4f));
}

TEST_F(BotTest, OffTheRaceTheFingerStaysUp) {
    Build(1.0f);
    gm().gameState = GameState::pause;
    EXPECT_FALSE(bot->Sample().held);
    gm().gameState = GameState::playing;
    const PointerState s = bot->Sample();
    EXPECT_TRUE(s.held);
    EXPECT_TRUE(s.pressedThisFrame);
}

}  // namespace
}  // namespace fr::test
