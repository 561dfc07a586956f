#pragma once
// The settings page ("OptionUI"): sound, music and vibration switches, the steering slider with
// its step buttons, the language choice and, when opened from a race, the way back to the menu.
// Opened from the menu it offers the language; opened over the race's HUD it pauses the race,
// keeps the rider's finger up and offers "ReturnMainBtn" instead. Closing resumes the race.
#include <functional>

#include "engine/math/Color.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class PlayerOptions;
class RaceScene;

class OptionsPage : public Page {
  public:
    static constexpr float kOpenSeconds = 0.3f;
    // The switch colours, on and off.
    static constexpr Color kOnColour{12.0f / 255.0f, 201.0f / 255.0f, 7.0f / 255.0f, 1.0f};
    static constexpr Color kOffColour{94.0f / 255.0f, 94.0f / 255.0f, 94.0f / 255.0f, 1.0f};

    OptionsPage(PageServices services, PlayerOptions& options, RaceScene& race);

    // Leaving an abandoned race for the menu (the front end's way back); nothing is paid for it.
    std::function<void()> returnToMenu;

    // Opened over the race (the HUD up, the menu not).
    bool openedFromRace() const { return fromRace_; }

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

    void OnCloseBtn();
    void OnReturnMainBtn();

  protected:
    void OnBuild() override;

  private:
    void BindControls();
    void SwitchState(Widget* control, bool on, bool animate);
    void ShowSwitches(bool animate);
    void WitchLanguage();
    void SelectLanguage(std::string_view code);
    void OpenLanguagePanel();
    void CloseLanguagePanel();
    void ShowSensitivity();
    void OnSliderMoved(float value);
    void PauseRace();
    void ResumeRace();

    PlayerOptions& options_;
    RaceScene& race_;
    Widget* panel_ = nullptr;
    Widget* languageRow_ = nullptr;
    Widget* languageLabel_ = nullptr;
    Widget* languageBtn_ = nullptr;
    Widget* returnMain_ = nullptr;
    Widget* close_ = nullptr;
    Widget* version_ = nullptr;
    Widget* sound_ = nullptr;
    Widget* music_ = nullptr;
    Widget* vibrate_ = nullptr;
    Widget* slider_ = nullptr;
    Widget* knob_ = nullptr;
    Widget* knobCircle_ = nullptr;
    Widget* languagePanel_ = nullptr;
    Widget* cnMark_ = nullptr;
    Widget* enMark_ = nullptr;
    bool fromRace_ = false;
    bool pausedRace_ = false;  // this page paused a playing race and resumes it
    bool leaving_ = false;     // closing or returning: the page's buttons are spent
    bool returning_ = false;   // the race was abandoned: it stays paused for the way back
    bool dragging_ = false;    // the knob is held
    bool settingSlider_ = false;
};

}  // namespace fr
