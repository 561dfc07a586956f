#pragma once
// A headless Game with the main scene and the reward pages registered on its page stack, rewarded
// videos answered at once or held until the test answers them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/GameData.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/rewards/RewardSystems.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "game/services/ScriptedAdHost.hpp"
#include "support/GameFixture.hpp"
#include "ui/UiPages.hpp"

namespace fr::test {

class RewardsFixture : public GameFixture {
  protected:
    void SetUp() override {
        storedValues["isNoviceGuide"] = 0;
        Begin();
    }

    RewardSystems& Begin() {
        StartGame();
        return Attach();
    }
    // A returning player on what the last run stored.
    RewardSystems& Again() {
        Restart();
        return Attach();
    }
    RewardSystems& rewards() { return *rewards_; }
    GameData& data() { return game().data(); }
    CapturingAnalyticsSink& sink() { return static_cast<CapturingAnalyticsSink&>(game().analyticsSink()); }
    ScriptedAdHost& host() { return static_cast<ScriptedAdHost&>(game().adHost()); }

    // Answers the oldest held video.
    void AnswerHeld(bool completed) {
        ASSERT_FALSE(held.empty());
        std::function<void(bool)> done = std::move(held.front());
        held.erase(held.begin());
        done(completed);
    }
    // The "currency_in" amounts reported under `reason`, summed.
    int CurrencyIn(const std::string& reason) {
        int sum = 0;
        for (const CapturedEvent* e : sink().All("currency_in"))
            if (e->properties.value("currency_reason", "") == reason)
                sum += e->properties.value("currency_num", 0);
        return sum;
    }
    int AdEvents(const std::string& adType, const std::string& state) {
        int n = 0;
        for (const CapturedEvent* e : sink().All("adEvent"))
            n += e->properties.value("adType", "") == adType && e->properties.value("adState", "") == state;
        return n;
    }

    std::vector<std::string> placements;  // every video asked for
    std::vector<std::function<void(bool)>> held;
    bool holdVideo = false;
    bool videoPays = true;
    bool videoReady = true;

  private:
    RewardSystems& Attach() {
        game().BuildMainScene();
        Game& g = game();
        rewards_ = &g.rewards();
        rewards_->rewardedVideo = [this](std::string_view placement, std::function<void(bool)> done) {
            placements.emplace_back(placement);
            if (holdVideo) {
                held.push_back(std::move(done));
                return;
            }
            done(videoPays);
        };
        rewards_->videoAvailable = [this] { return videoReady; };
        return *rewards_;
    }

    RewardSystems* rewards_ = nullptr;  // the game's own
};

}  // namespace fr::test
