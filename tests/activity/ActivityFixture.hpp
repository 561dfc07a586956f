#pragma once
// A headless game with the activities built on it, videos answered by the test, and tables the
// test may edit (a copy of the shipped ones, as a downloaded bundle would change them).
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/activity/Activities.hpp"
#include "game/frontend/PageStack.hpp"
#include "support/GameFixture.hpp"

namespace fr::test {

class ActivityFixture : public GameFixture {
  protected:
    // Starts a game (on the stored values) and the activities on it.
    Activities& StartActivities() {
        StartGame();
        return Build();
    }
    // A returning player: the same store, a new game with its activities.
    Activities& RestartActivities() {
        Restart();
        return Build();
    }
    Activities& activities() { return *activities_; }

    // Edits a table of a private copy of the shipped assets; later starts use the copy.
    void EditTable(const std::string& table, const std::function<void(nlohmann::json& rows)>& edit) {
        namespace fs = std::filesystem;
        const fs::path copy = tables_.path() / "assets";
        if (!fs::exists(copy)) {
            fs::create_directories(copy);
            for (const auto& entry : fs::directory_iterator(SourceAssets())) {
                if (entry.path().filename() == "tables")
                    fs::copy(entry.path(), copy / "tables", fs::copy_options::recursive);
                else
                    fs::create_symlink(entry.path(), copy / entry.path().filename());
            }
            assets = copy;
        }
        const fs::path file = copy / "tables" / (table + ".json");
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
        edit(doc["Entities"]);
        std::ofstream(file, std::ios::trunc) << doc.dump(1);
    }

    // The player has passed the second race of stage 1 (the activities' gate), after the tutorial.
    void PassSecondRace() {
        FinishTutorial();
        game().data().SetStageProgress(1, 2);
    }
    // A returning player: a restart keeps the store (an unfinished tutorial starts over from nothing).
    void FinishTutorial() {
        game().data().isNoviceGuide = 0;
        game().prefs().SetInt("isNoviceGuide", 0);
    }
    // Videos: answered at once with `videoAnswer`, or kept for the test when `holdVideos`.
    bool videoAnswer = true;
    bool holdVideos = false;
    std::vector<std::function<void(bool)>> heldVideos;
    int videosPlayed = 0;

    bool LogHas(const std::string& text) { return game().log().Contains(text); }

  private:
    Activities& Build() {
        activities_ = &game().activities();
        activities_->rewardedVideo = [this](std::string_view, std::function<void(bool)> done) {
            ++videosPlayed;
            if (holdVideos)
                heldVideos.push_back(std::move(done));
            else
                done(videoAnswer);
        };
        activities_->videoAvailable = [] { return true; };
        return *activities_;
    }

    TempFolder tables_;
    Activities* activities_ = nullptr;  // the game's own
};

}  // namespace fr::test
