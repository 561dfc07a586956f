/*
 * Each switch press runs one chain: log the click, write the profile field, save, then act on the
 * new value. The profile holds the only copy of a setting, so the getters read it afresh and the
 * audio host is told what the getter returns. Sensitivity splits the chain: a drag writes the
 * field alone, while a release or a step goes through ApplySensitivity, which clamps, saves, sets
 * the steering and updates analytics.
 */
#include "game/frontend/PlayerOptions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioHost.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"

namespace fr {

namespace {
float Clamp01(float v) {
    // std::clamp would let NaN through, since comparisons with it are false, so a non-finite value
    // becomes 0; positive infinity also gives 0, not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

PlayerOptions::PlayerOptions(Services services) : s_(services) {
    s_.audio.SetSoundEnabled(sound());
    s_.audio.SetMusicEnabled(music());
    // A damaged stored value must not steer wildly or show the knob off the bar.
    s_.data.Sensitivity = Clamp01(s_.data.Sensitivity);
    s_.config.SetSensitivity(s_.data.Sensitivity);
}

bool PlayerOptions::sound() const {
    // Only 1 reads as on: a stored 2 reads as off, and the next toggle writes 1.
    return s_.data.SoundSwitch == 1;
}

bool PlayerOptions::music() const {
    return s_.data.MusicSwitch == 1;
}

bool PlayerOptions::vibration() const {
    return s_.data.VibrateSwitch == 1;
}

void PlayerOptions::Save() {
    s_.data.SaveData();
}

void PlayerOptions::ToggleSound() {
    s_.analytics.LogClickEvent(analytics::button::soundSwitch);
    s_.data.SoundSwitch = sound() ? 0 : 1;
    Save();
    s_.audio.SetSoundEnabled(sound());
    if (s_.race) s_.race->player().toggleAudio(sound());
}

void PlayerOptions::ToggleMusic() {
    s_.analytics.LogClickEvent(analytics::button::musicSwitch);
    s_.data.MusicSwitch = music() ? 0 : 1;
    Save();
    s_.audio.SetMusicEnabled(music());
}

void PlayerOptions::ToggleVibration() {
    s_.analytics.LogClickEvent(analytics::button::vibrateSwitch);
    s_.data.VibrateSwitch = vibration() ? 0 : 1;
    Save();
    ShortVibration();  // felt only when the switch is now on
}

void PlayerOptions::ShortVibration() {
    if (s_.race) s_.race->gameManager().ShortVibration();
}

void PlayerOptions::LogReturnMain() {
    s_.analytics.LogClickEvent(analytics::button::closeSetting);
}

const std::string& PlayerOptions::language() const {
    return s_.data.CurrentLanguage;
}

bool PlayerOptions::SelectLanguage(std::string_view code) {
    if (code != "CN" && code != "EN") return false;
    s_.analytics.LogClickEvent(code == "CN" ? analytics::button::CNSwitch : analytics::button::ENSwitch);
    s_.data.CurrentLanguage = code == "CN" ? "CN" : "EN";  // GCC 12 warns falsely on copying the view
    Save();
    // The lookup switches before the callback runs, so texts relabelled there come out in the new
    // language.
    s_.data.SetLanguage();
    if (onLanguageChanged) onLanguageChanged();
    return true;
}

float PlayerOptions::sensitivity() const {
    return s_.data.Sensitivity;
}

// 0.25 scales to 2.5 and settles on 0.2, while 0.75 scales to 7.5 and settles on 0.8.
float PlayerOptions::RoundToTenth(float value) {
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(Clamp01(value)) * 10.0) / 10.0);
}

void PlayerOptions::DragSensitivity(float value) {
    s_.data.Sensitivity = Clamp01(value);
}

void PlayerOptions::ReleaseSensitivity() {
    ApplySensitivity(RoundToTenth(s_.data.Sensitivity));
}

void PlayerOptions::StepSensitivity(float delta) {
    // Clamp01 would turn a NaN sum into 0 and store it, so a bad delta is dropped first.
    if (!std::isfinite(delta)) return;
    ApplySensitivity(s_.data.Sensitivity + delta);
}

void PlayerOptions::ApplySensitivity(float value) {
    s_.data.Sensitivity = Clamp01(value);
    Save();
    s_.config.SetSensitivity(s_.data.Sensitivity);
    s_.analytics.UpdateSensitivityUserInfo();
}

}  // namespace fr
