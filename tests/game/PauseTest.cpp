// The app losing focus is its pause: the pause user properties go out with the balances as they are.
#include <gtest/gtest.h>

#include "game/data/GameData.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {
namespace {

class PauseTest : public GameFixture {};

TEST_F(PauseTest, LosingFocusSendsThePauseUserProperties) {
    StartGame();
    game().BuildMainScene();
    game().data().coins = 321;
    auto& sink = static_cast<CapturingAnalyticsSink&>(game().analyticsSink());
    const size_t before = sink.userRecords().size();
    game().OnApplicationFocus(false);
    nlohmann::json sent = nlohmann::json::object();
    for (size_t i = before; i < sink.userRecords().size(); ++i)
        if (sink.userRecords()[i].properties.is_object()) sent.update(sink.userRecords()[i].properties);
    EXPECT_EQ(sent.value("curHaveGold", -1), 321);
    for (const char* key :
         {"curHaveDiamond", "accuLookADTimes", "AccuLookADCompletedTimes", "setID1", "setID2"})
        EXPECT_TRUE(sent.contains(key)) << key;
}

}  // namespace
}  // namespace fr::test
