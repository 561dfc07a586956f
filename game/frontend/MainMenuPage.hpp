#pragma once
// The main menu ("MainUI"): the player's name, the stage plane with its win pips, the start button,
// and the buttons to the shop, sign-in, quests, activities, settings and the debug panel. A button
// whose page no feature has registered yet stays hidden. The counters above it are the counters
// bar (TopBarPage); the menu's rules live in MainMenu.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.hpp"

#include "engine/time/Owner.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class Clock;
class GameData;
class LevelManager;
class PageRoutes;

class MainMenuPage : public Page {
  public:
    static constexpr float kEntrySlide = 0.6f;

    MainMenuPage(PageServices services, GameData& data, LevelManager& level, PageRoutes& routes,
                 const Clock& clock);

    // The start button (and a reward level's magnet offer after it).
    std::function<void()> onStart;
    // The activity button: the activities gather their offers (one opens directly); left empty,
    // the activity list opens.
    std::function<void()> onActivity;

    void OnOpen() override;
    void OnClose() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;
    void Update(float dt) override;

    // Shows or hides the secondary controls (hint text, side buttons, settings, name field).
    void ToggleSubUI(bool visible);
    void RefreshStagePlane();
    void RefreshHints();
    // Moves the panel down by the screen's unsafe band (layout units).
    void ApplyDangerousH(float units);
    // Relabels the texts set in code after a language change.
    void DynamicTranslate() { RefreshStagePlane(); }
    Widget* startButton() { return start_; }
    // The countdown icon of the skin discount offer ("Panel/DesenoDiscount").
    Widget* discountIcon() { return discountIcon_; }
    // A side button's red dot ("tips", "tipsCircle") shows while `due` answers true, in place of
    // the menu's default; checked when the menu opens, on wallet changes and every second.
    void SetRedDot(std::string_view buttonPath, std::function<bool()> due);
    // An extra condition for a side button beside its page being registered (the debug panel's
    // button, say).
    void SetButtonRule(std::string_view buttonPath, std::function<bool()> allowed);
    // Re-checks the buttons and red dots now (a feature's state changed).
    void RefreshButtons();
    // The stored name into the field.
    void ShowName();
    // A label with the stamina change ("-5", "+10") rising from the start button and fading out.
    void ShowStaminaEffect(int amount);
    static constexpr float kEffectRise = 50.0f;
    static constexpr float kEffectSeconds = 0.5f;

  protected:
    void OnBuild() override;

  private:
    void BindButtons();
    void ShowRegisteredButtons();
    void OnNameEdited(const std::string& text);
    void AnimateMainUI();
    void StartEffects();
    void Halo(Widget* circle);
    void Sweep(Widget* strip, float from, float to, float every);

    GameData& data_;
    LevelManager& level_;
    PageRoutes& routes_;
    const Clock& clock_;
    Owner effects_;       // the attention effects; they stop when the menu closes
    Owner effectsOwner_;  // floating labels, which outlive the menu's closing
    Widget* panel_ = nullptr;
    Widget* name_ = nullptr;
    Widget* plane_ = nullptr;
    Widget* start_ = nullptr;
    Widget* startText_ = nullptr;
    Widget* bottom_ = nullptr;
    Widget* bottomRight_ = nullptr;
    Widget* setting_ = nullptr;
    Widget* discountIcon_ = nullptr;
    float hintClock_ = 0;
    float dangerousH_ = 0;
    struct ButtonRule {
        std::string path;
        std::function<bool()> rule;
    };
    std::vector<ButtonRule> redDots_;
    std::vector<ButtonRule> allowed_;
    // Where the entry animation brings each sliding part to rest, taken from the prefab.
    struct Slide {
        Widget* widget;
        Vec2 home;
        Vec2 offset;
    };
    std::vector<Slide> slides_;
};

}  // namespace fr
