/*
 * Passes each settings tap to PlayerOptions and redraws from what it then holds, so the page keeps
 * no copy of a setting. OnBuild resolves the widgets once; OnOpen resets the visit's flags and
 * picks the menu or race layout from the pages open on the stack. A race found playing is paused
 * on opening and resumed through OnClose, unless the return button abandoned it. Both ways out
 * raise closeOption and close the page themselves only if it is still open afterwards. A slider
 * drag spans frames: OnSliderMoved starts it and Update ends it.
 */
#include "game/frontend/OptionsPage.hpp"

#include <string>

#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/Version.hpp"
#include "game/data/EventManager.hpp"
#include "game/frontend/PageRoutes.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/frontend/PlayerOptions.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/PlayerController.hpp"
#include "ui/Widget.hpp"
#include "ui/components/Slider.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
// The knob's distance from the switch's middle: x is 35 when on and -35 when off.
constexpr float kCircleX = 35.0f;
constexpr float kSwitchSeconds = 0.3f;
constexpr float kPressedKnobScale = 1.5f;
constexpr std::string_view kMenuPage = "MainUI";
constexpr std::string_view kHudPage = "GameUI";
}  // namespace

OptionsPage::OptionsPage(PageServices services, PlayerOptions& options, RaceScene& race)
    : Page(services, std::string(PageRoutes::kOption)), options_(options), race_(race) {}

// Need gives null for an object the prefab lacks, so the methods below check their widgets before
// use and a missing one costs only its own control.
void OptionsPage::OnBuild() {
    panel_ = Need("Panel");
    languageRow_ = Need("Panel/LanguageRow");
    languageLabel_ = Need("Panel/LanguageRow/LANGUAGE");
    languageBtn_ = Need("Panel/LanguageRow/LanguageBtn");
    returnMain_ = Need("Panel/ButtonRow/ReturnMainBtn");
    close_ = Need("Panel/ButtonRow/CloseBtn");
    version_ = Need("Panel/version");
    sound_ = Need("Panel/SoundRow/SoundSwitchBtn");
    music_ = Need("Panel/MusicRow/MusicSwitchBtn");
    vibrate_ = Need("Panel/VibrateRow/VibrateSwitchBtn");
    // These calls only record the circles as required and log a missing one; SwitchState looks the
    // circle up under its switch each time.
    Need("Panel/SoundRow/SoundSwitchBtn/circle");
    Need("Panel/MusicRow/MusicSwitchBtn/circle");
    Need("Panel/VibrateRow/VibrateSwitchBtn/circle");
    slider_ = Need("Panel/SensitivityRow/DelicacySlider");
    knob_ = Need("Panel/SensitivityRow/DelicacySlider/Handle");
    knobCircle_ = Need("Panel/SensitivityRow/DelicacySlider/Handle/DelicacyCircle");
    languagePanel_ = Need("LanguagePanel");
    cnMark_ = Need("LanguagePanel/CNSwitch/gou");
    enMark_ = Need("LanguagePanel/ENGSwitch/gou");
    BindControls();
}

void OptionsPage::BindControls() {
    OnClick("Panel/SoundRow/SoundSwitchBtn", [this] {
        options_.ToggleSound();
        SwitchState(sound_, options_.sound(), true);
    });
    OnClick("Panel/MusicRow/MusicSwitchBtn", [this] {
        options_.ToggleMusic();
        SwitchState(music_, options_.music(), true);
    });
    OnClick("Panel/VibrateRow/VibrateSwitchBtn", [this] {
        options_.ToggleVibration();
        SwitchState(vibrate_, options_.vibration(), true);
    });
    OnClick("Panel/SensitivityRow/DelicacyMinus", [this] {
        options_.StepSensitivity(-PlayerOptions::kSensitivityStep);
        ShowSensitivity();
    });
    OnClick("Panel/SensitivityRow/DelicacyPlus", [this] {
        options_.StepSensitivity(PlayerOptions::kSensitivityStep);
        ShowSensitivity();
    });
    // Bound on the slider itself rather than through OnClick, so moving the knob plays no click
    // sound.
    if (slider_ && slider_->slider())
        slider_->slider()->onValueChanged = [this](float value) { OnSliderMoved(value); };
    OnClick("Panel/LanguageRow/LanguageBtn", [this] { OpenLanguagePanel(); });
    OnClick("LanguagePanel/CNSwitch", [this] { SelectLanguage("CN"); });
    OnClick("LanguagePanel/ENGSwitch", [this] { SelectLanguage("EN"); });
    OnClick("LanguagePanel/CloseLanguageBtn", [this] { CloseLanguagePanel(); });
    OnClick("Panel/ButtonRow/CloseBtn", [this] { OnCloseBtn(); });
    OnClick("Panel/ButtonRow/ReturnMainBtn", [this] { OnReturnMainBtn(); });
}

void OptionsPage::OnOpen() {
    // The page object outlives its showings, so flags left by the last exit would keep the buttons
    // dead. pausedRace_ is left alone because a repeated opening must not forget the race it
    // paused.
    leaving_ = returning_ = dragging_ = false;
    const bool menuShown = stack() && stack()->IsOpen(kMenuPage);
    const bool hudShown = stack() && stack()->IsOpen(kHudPage);
    // The menu wins when both pages are open. With neither open the rows keep their last
    // visibility, and the return button does nothing because fromRace_ is false.
    fromRace_ = !menuShown && hudShown;
    if (menuShown || hudShown) {
        Show(languageRow_, menuShown);
        Show(languageLabel_, menuShown);
        Show(languageBtn_, menuShown);
        Show(returnMain_, !menuShown);
    }
    Show(languagePanel_, false);
    SetText(version_, std::string("v") + AppVersionCode());
    ShowSwitches(false);
    ShowSensitivity();
    WitchLanguage();
    // OnCloseBtn switched both buttons off on the way out.
    SetInteractable(close_, true);
    SetInteractable(returnMain_, true);
    // Closing by the button leaves the panel at scale 0, so this tween is also what makes it
    // visible again.
    if (panel_)
        ScaleTo(s_.tweens, panel_->owner(), *panel_, 1.0f, kOpenSeconds)
            .From(Vec3{0, 0, 1})
            .SetEase(Ease::OutBack);
    if (fromRace_) PauseRace();
    options_.ShortVibration();
}

void OptionsPage::OnClose() {
    // Update runs only while the page is open, so a drag cut short by closing has to be released
    // here.
    if (dragging_) options_.ReleaseSensitivity();
    dragging_ = false;
    if (fromRace_) ResumeRace();
    fromRace_ = false;
}

void OptionsPage::PauseRace() {
    GameManager& gm = race_.gameManager();
    // Opened again while up: the race this page paused stays its to resume.
    if (gm.gameState == GameState::playing) {
        // Set only when this page changed the state: a race that was already paused or over is not
        // set playing when the page closes.
        pausedRace_ = true;
        gm.gameState = GameState::pause;
    }
    race_.player().isShowSetting = true;
    if (gm.hooks.banner) gm.hooks.banner(true);
}

// Undoes PauseRace. The player's flag and the banner are put back every time, but the state
// returns to playing only if this page paused the race, it was not abandoned, and nothing else
// changed the state meanwhile.
void OptionsPage::ResumeRace() {
    GameManager& gm = race_.gameManager();
    race_.player().isShowSetting = false;
    if (gm.hooks.banner) gm.hooks.banner(false);
    // An abandoned race stays paused until the way back resets it.
    if (pausedRace_ && !returning_ && gm.gameState == GameState::pause) gm.gameState = GameState::playing;
    pausedRace_ = false;
}

// Draws one switch in its on or off look: at once when the page opens, animated after a tap.
void OptionsPage::SwitchState(Widget* control, bool on, bool animate) {
    if (!control) return;
    Widget* circle = control->Find("circle");
    const Color colour = on ? kOnColour : kOffColour;
    const float x = on ? kCircleX : -kCircleX;
    if (!animate) {
        if (control->image()) control->image()->color = colour;
        if (circle) {
            circle->rect.anchoredPosition.x = x;
            // A squash stopped part-way would otherwise leave the knob flattened.
            circle->rect.localScale = {1, 1, 1};
        }
        return;
    }
    ColorTo(s_.tweens, control->owner(), *control, colour, kSwitchSeconds);
    if (!circle) return;
    // Only x changes. The squash below takes two halves of 0.15 s, so it ends together with this
    // 0.3 s move.
    MoveTo(s_.tweens, circle->owner(), *circle, {x, circle->rect.anchoredPosition.y}, kSwitchSeconds)
        .SetEase(Ease::OutBack);
    // The knob squashes as it travels.
    s_.tweens.CreateSequence(circle->owner())
        .Append(ScaleTo(s_.tweens, circle->owner(), *circle, Vec3{1, 0.6f, 1}, kSwitchSeconds / 2))
        .Append(ScaleTo(s_.tweens, circle->owner(), *circle, Vec3{1, 1, 1}, kSwitchSeconds / 2));
}

void OptionsPage::ShowSwitches(bool animate) {
    SwitchState(sound_, options_.sound(), animate);
    SwitchState(music_, options_.music(), animate);
    SwitchState(vibrate_, options_.vibration(), animate);
}

// Ticks the language that PlayerOptions holds; a code other than CN or EN leaves both marks
// hidden.
void OptionsPage::WitchLanguage() {
    Show(cnMark_, options_.language() == "CN");
    Show(enMark_, options_.language() == "EN");
}

void OptionsPage::SelectLanguage(std::string_view code) {
    options_.SelectLanguage(code);
    WitchLanguage();
}

void OptionsPage::OpenLanguagePanel() {
    if (!languagePanel_) return;
    WitchLanguage();
    Show(languagePanel_, true);
    ScaleTo(s_.tweens, languagePanel_->owner(), *languagePanel_, 1.0f, kOpenSeconds)
        .From(Vec3{0, 0, 1})
        .SetEase(Ease::OutBack);
}

// Hides the panel only when the shrink completes, since hiding it first would make the animation
// invisible. A panel already hidden is left alone.
void OptionsPage::CloseLanguagePanel() {
    if (!languagePanel_ || !languagePanel_->activeSelf()) return;
    Widget* panel = languagePanel_;
    ScaleTo(s_.tweens, panel->owner(), *panel, 0.0f, kOpenSeconds).SetEase(Ease::InBack).OnComplete([panel] {
        Show(panel, false);
    });
}

// Puts the stored sensitivity on the slider. While settingSlider_ is true OnSliderMoved ignores
// reports, so a value set here is never taken for a finger's drag.
void OptionsPage::ShowSensitivity() {
    if (!slider_ || !slider_->slider()) return;
    settingSlider_ = true;
    slider_->slider()->SetValue(options_.sensitivity(), false);
    slider_->slider()->Refresh();
    settingSlider_ = false;
}

// The first move of a drag enlarges and fades the knob; later moves only pass the value on. Update
// undoes the look when the finger lifts.
void OptionsPage::OnSliderMoved(float value) {
    if (settingSlider_) return;
    if (!dragging_) {
        dragging_ = true;
        if (knob_) knob_->rect.localScale = {kPressedKnobScale, kPressedKnobScale, 1};
        if (knobCircle_ && knobCircle_->image()) knobCircle_->image()->color.a = 0.8f;
    }
    options_.DragSensitivity(value);
}

void OptionsPage::Update(float) {
    // The knob settles once the finger is lifted (the canvas reports moves, not the release).
    if (!dragging_ || race_.player().finger().held) return;
    dragging_ = false;
    // Released before the slider is redrawn, so the knob lands on the value PlayerOptions settled
    // on rather than the last raw position.
    options_.ReleaseSensitivity();
    ShowSensitivity();
    if (knob_) knob_->rect.localScale = {1, 1, 1};
    if (knobCircle_ && knobCircle_->image()) knobCircle_->image()->color.a = 1.0f;
}

// Shrinks the panel, then leaves. leaving_ makes a second tap harmless during the 0.3 s the page
// is still open.
void OptionsPage::OnCloseBtn() {
    if (leaving_) return;
    leaving_ = true;
    options_.ShortVibration();
    SetInteractable(close_, false);
    SetInteractable(returnMain_, false);
    // If the page is closed during the shrink, the number moves on, say from 5 to 6, and the
    // delayed finish does nothing even when the page has been opened again since.
    const int visit = currentVisit();
    auto finish = [this, visit] {
        if (visit != currentVisit()) return;  // already closed by someone else
        s_.events.UIClicked.Raise(UIClickType::closeOption);
        // A listener such as PageRoutes may have closed the page during the raise, so the stack is
        // asked first.
        if (stack() && stack()->IsOpen(*this)) Close();  // nobody routed the close
    };
    // With no panel there is no shrink to wait for.
    if (!panel_) {
        finish();
        return;
    }
    ScaleTo(s_.tweens, panel_->owner(), *panel_, 0.0f, kOpenSeconds).SetEase(Ease::InBack);
    // Same delay as the shrink, so the page leaves the stack as the panel reaches scale 0.
    s_.scheduler.Invoke(root().owner(), kOpenSeconds, finish);
}

void OptionsPage::OnReturnMainBtn() {
    if (leaving_ || !fromRace_) return;
    // returning_ must be set before the page closes: OnClose calls ResumeRace, which would
    // otherwise set the abandoned race playing again.
    leaving_ = returning_ = true;
    options_.LogReturnMain();
    GameManager& gm = race_.gameManager();
    gm.gameState = GameState::pause;  // the rider stops where it is
    if (returnToMenu) returnToMenu();
    s_.events.UIClicked.Raise(UIClickType::closeOption);
    if (stack() && stack()->IsOpen(*this)) Close();
}

// Autoplay only ever closes this page. Press refuses while the panel is still growing in, and
// leaving_ stops further presses while it shrinks.
bool OptionsPage::AutoAnswer(const AutoAnswerPolicy&) {
    return !leaving_ && Press(close_);
}

}  // namespace fr
