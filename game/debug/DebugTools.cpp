/*
 * Builds the cheat panel, the overlay and the frame-rate readout from the Game's services and
 * hands them to its page stack. Small subclasses tie each rules object to the page that refers to
 * it. The overlay and the readout are opened at once, while the cheat panel is only registered,
 * and the menu is refreshed last so that it can find that page.
 */
#include "game/debug/DebugTools.hpp"

#include <chrono>
#include <memory>

#include "game/Game.hpp"
#include "game/daily/DailySystems.hpp"
#include "game/debug/DebugInfoPage.hpp"
#include "game/debug/FpsPage.hpp"
#include "game/debug/GMPage.hpp"
#include "game/frontend/MainMenuPage.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/UIManager.hpp"

namespace fr {

namespace {

// The rules objects live with their pages, which the page stack keeps for the Game's lifetime.
class OwningGMPage : public GMPage {
  public:
    // The base class is initialised before the member, so *commands is read while the pointer is
    // still set, and only then is ownership moved.
    OwningGMPage(PageServices s, std::unique_ptr<GMCommands> commands)
        : GMPage(s, *commands), commands_(std::move(commands)) {}

  private:
    std::unique_ptr<GMCommands> commands_;
};

// The same order holds here: the base binds to *info before info_ takes it over.
class OwningDebugInfoPage : public DebugInfoPage {
  public:
    OwningDebugInfoPage(PageServices s, std::unique_ptr<DebugInfo> info, const GameData& data,
                        RaceScene* race)
        : DebugInfoPage(s, *info, data, race), info_(std::move(info)) {}

  private:
    std::unique_ptr<DebugInfo> info_;
};

// Seconds of the machine's steady clock: the readout measures how fast frames really come.
double WallSeconds() {
    using namespace std::chrono;
    // The clock's starting point is arbitrary, so only differences between two readings mean
    // anything; unlike the system time it never jumps back.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const PageOptions kOverlay{PageLayer::Bar, /*modal*/ false, /*dimmed*/ false, /*fullScreen*/ false};

}  // namespace

bool DebugTools::Register(Game& game, Hooks hooks) {
    const DebugConfig& debug = game.debug();
    // Pages cannot be built without the UI page source, so a Game that has none gets no tools even
    // when the switches are on.
    if (!debug.ToolsShown() || !game.uiPages()) return false;
    PageStack& stack = game.pageStack();
    // The cheat panel's presence stands for all three pages, so a repeated call returns false
    // instead of registering them twice.
    if (stack.Find(GMPage::kName)) return false;  // already there
    const PageServices ps{game.log(),       game.canvas(), *game.uiPages(),
                          game.scheduler(), game.tweens(), game.events()};

    auto commands =
        std::make_unique<GMCommands>(GMCommands::Services{game.data(), game.events(), game.daily().stamina(),
                                                          game.config(), game.debug(), game.localization()});
    // The hook has to be set before the next line moves the commands into their page and leaves
    // this pointer empty.
    commands->completeQuest = std::move(hooks.completeQuest);
    stack.Register(std::make_unique<OwningGMPage>(ps, std::move(commands)));

    auto info = std::make_unique<DebugInfo>(game.events(), game.clock(), game.localization());
    stack.Register(std::make_unique<OwningDebugInfoPage>(ps, std::move(info), game.data(), game.race()));
    stack.Register(std::make_unique<FpsPage>(ps, debug.UpdateInterval, WallSeconds));
    stack.Open(DebugInfoPage::kName, kOverlay);
    stack.Open(FpsPage::kName, kOverlay);

    // The menu shows the GM button once its page exists.
    if (game.uiManager()) game.uiManager()->mainMenu().RefreshButtons();
    game.log().Info("debug: the cheat panel, the overlay and the frame-rate readout are on");
    return true;
}

}  // namespace fr
