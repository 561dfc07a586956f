#include <gtest/gtest.h>

#include "game/race/Simulator.hpp"
#include "game/race/RaceScene.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

class BotScratch : public GameFixture {};

TEST_F(BotScratch, Races) {
    for (float skill : {1.0f, 0.9f, 0.5f, 0.2f}) {
        StartGame();
        SimOptions o;
        o.races = 3;
        o.skill = skill;
        Simulator sim(game(), o);
        for (auto& r : sim.Run()) std::printf("skill %.1f %s\n", skill, r.ToJson().dump().c_str());
    }
}

}  // namespace
}  // namespace fr::test
