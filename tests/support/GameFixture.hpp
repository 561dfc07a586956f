#pragma once
// A headless Game for tests: in-memory preferences, a pinned wall clock, a seeded random
// generator and a captured log. `Restart()` plays a returning player: a new Game on a copy of the
// store the previous one left.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.hpp"

namespace fr::test {

// The source tree's assets (the shipped tables).
std::filesystem::path SourceAssets();
// A fresh empty folder under the system temp folder, removed when the object dies.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class GameFixture : public ::testing::Test {
  protected:
    // Settings of the next Game built by StartGame / Restart.
    DateTime now = DateTime::FromCivil(2026, 12, 23, 12, 0, 0);
    uint64_t seed = 1234;
    std::string deviceLanguage = "English";
    std::filesystem::path assets = SourceAssets();
    TempFolder dataFolder;
    PrefsStore::Values storedValues;  // what the "disk" holds before the next start

    // Builds a Game on `storedValues`.
    Game& StartGame();
    // Keeps what the running game stored, destroys it and starts again on it.
    Game& Restart();
    Game& game() { return *game_; }

    void Step(int frames = 1);
    void StepSeconds(float seconds);

    // Every hub event raised since the game started, by name, in order.
    const std::vector<std::string>& RaisedEvents() const { return raised_; }

  private:
    void RecordEvents();

    std::unique_ptr<Game> game_;
    std::vector<std::string> raised_;
};

}  // namespace fr::test
