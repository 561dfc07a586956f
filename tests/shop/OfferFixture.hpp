#pragma once
// A headless game with the trial, discount and tutorial pages built on it, as the Game wires them:
// rewarded videos answer at once, fail, or are held to answer later.
#include <functional>
#include <memory>
#include <string_view>

#include "game/data/GameData.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/UIManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/shop/OfferPages.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {

class OfferFixture : public GameFixture {
  protected:
    // Starts (or restarts, on what the last game stored) a game with the pages. `tutorialDone`
    // marks a returning player before the main scene is built.
    void Boot(bool restart = false, bool tutorialDone = true) {
        offers = nullptr;
        if (restart) {
            Restart();
        } else {
            StartGame();
        }
        if (tutorialDone) {
            game().data().isNoviceGuide = 0;
            game().data().SaveData();
        }
        game().BuildMainScene();
        play = [this](std::string_view, std::function<void(bool)> done) {
            ++videosAsked;
            if (holdVideo) {
                heldVideo = std::move(done);
                return;
            }
            done(videoCompletes);
        };
        available = [] { return true; };
        // The game's own offers, with videos answered by the test.
        ui().rewardedVideo = play;
        ui().videoAvailable = available;
        offers = game().offers();
        game().Tick();
    }

    UIManager& ui() { return *game().uiManager(); }
    GameData& data() { return game().data(); }
    GameManager& gm() { return game().race()->gameManager(); }
    // Ticks until the menu is back and the way back has finished (at most 20 s).
    void StepUntilMenu() {
        for (int i = 0; i < 60 * 20 && !(gm().IsMainPageOpened && !ui().transitionRunning()); ++i)
            game().Tick();
    }

    OfferPages* offers = nullptr;
    RewardedVideos::Player play;
    std::function<bool()> available;
    bool videoCompletes = true;
    bool holdVideo = false;
    int videosAsked = 0;
    std::function<void(bool)> heldVideo;
};

}  // namespace fr::test
