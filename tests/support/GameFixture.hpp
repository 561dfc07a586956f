#pragma once
// A headless Game for tests: in-memory preferences, a pinned wall clock, a seeded random
// generator and a captured log. `Restart()` plays a returning player: a new Game on a copy of the
// store the previous one left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.hpp"
#include "game/frontend/Page.hpp"
#include "ui/Widget.hpp"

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
    // Last changes to the options of the next Game (its platform services, say).
    std::function<void(GameOptions&)> configure;

    // Builds a Game on `storedValues`.
    Game& StartGame();
    // Keeps what the running game stored, destroys it and starts again on it.
    Game& Restart();
    Game& game() { return *game_; }

    void Step(int frames = 1);
    void StepSeconds(float seconds);

    // ---- the player's verbs on the pages ----
    // Presses and releases the pointer on the middle of `path` inside `page`, as a finger does.
    // True when the press landed on that object (nothing drawn over it took it).
    bool Tap(std::string_view page, std::string_view path);
    // The page is open on the page stack and drawn; with a path, that object is shown too.
    bool Shown(std::string_view page, std::string_view path = {});
    // Opens a registered page as a pop-up; null when none has that name.
    Page* OpenPage(std::string_view name);
    // Presses at `from`, moves to `to` in `steps` moves and releases (screen pixels).
    void Drag(Vec2 from, Vec2 to, int steps = 8);
    Widget* Find(std::string_view page, std::string_view path);

    // Every hub event raised since the game started, by name, in order.
    const std::vector<std::string>& RaisedEvents() const { return raised_; }

  private:
    void RecordEvents();

    std::unique_ptr<Game> game_;
    std::vector<std::string> raised_;
};

}  // namespace fr::test
