#pragma once
// A headless Game with its daily systems: the Game's own once it owns them, otherwise a set built
// here on the Game's services and driven by the fixture's frames.
#include <memory>
#include <string>

#include "engine/time/DateTime.hpp"
#include "game/daily/DailySystems.hpp"
#include "game/daily/GetStaminaPage.hpp"
#include "game/daily/NotifyPage.hpp"
#include "game/data/StoredForms.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/services/CapturingAnalyticsSink.hpp"
#include "game/services/ScriptedAdHost.hpp"
#include "support/GameFixture.hpp"
#include "ui/UiPages.hpp"

namespace fr::test {

namespace detail {
template <class G>
DailySystems* GamesDaily(G& game) {
    if constexpr (requires { game.daily(); }) {
        return &game.daily();
    } else {
        return nullptr;
    }
}
}  // namespace detail

class DailyFixture : public GameFixture {
  protected:
    // A returning player (past the tutorial) unless the test stores otherwise.
    void SetUp() override { storedValues["isNoviceGuide"] = 0; }
    void TearDown() override { own_.reset(); }

    void StoreTime(const std::string& key, DateTime at) { storedValues[key] = Int64Text(at.Ticks()); }

    // Starts (or restarts on what the last run stored) the game and its daily systems.
    DailySystems& Begin() {
        own_.reset();
        StartGame();
        return Attach();
    }
    DailySystems& Again() {
        own_.reset();
        Restart();
        return Attach();
    }
    DailySystems& daily() { return *daily_; }
    StaminaSystem& stamina() { return daily_->stamina(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            game().Tick();
            if (own_) own_->Update(Clock::FixedStep);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void Focus(bool on) {
        game().OnApplicationFocus(on);
        if (own_) own_->OnApplicationFocus(on);
    }

    int DailyRefreshes() const {
        int n = 0;
        for (const std::string& e : RaisedEvents()) n += e == "DailyRefresh";
        return n;
    }
    CapturingAnalyticsSink& sink() { return static_cast<CapturingAnalyticsSink&>(game().analyticsSink()); }
    ScriptedAdHost& host() { return static_cast<ScriptedAdHost&>(game().adHost()); }
    bool LogHas(const std::string& piece) {
        for (const std::string& line : game().log().Captured())
            if (line.find(piece) != std::string::npos) return true;
        return false;
    }

  private:
    DailySystems& Attach() {
        daily_ = detail::GamesDaily(game());
        if (!daily_) {
            Game& g = game();
            own_ = std::make_unique<DailySystems>(
                DailySystems::Services{g.log(), g.clock(), g.scheduler(), g.events(), g.prefs(), g.data(),
                                       g.config(), g.sdk(), g.analytics()},
                PageServices{g.log(), g.canvas(), *g.uiPages(), g.scheduler(), g.tweens(), g.events()},
                g.pageStack(), g.routes());
            own_->Start();
            daily_ = own_.get();
        }
        return *daily_;
    }

    std::unique_ptr<DailySystems> own_;
    DailySystems* daily_ = nullptr;
};

}  // namespace fr::test
