#pragma once
// The player's settings: sound effects, music and vibration switches, the interface language and
// the steering sensitivity. They live in the profile (1 = on; "CN" or "EN"; 0..1) and are written
// there at once and saved with it; each change also reaches what it controls: the audio host, the
// rider's engine tone, the vibrator, the localisation lookup and the steering gain.
#include <functional>
#include <string>
#include <string_view>

namespace fr {

class AudioHost;
class FEventSDK;
class GameConfig;
class GameData;
class RaceScene;

class PlayerOptions {
  public:
    struct Services {
        GameData& data;
        GameConfig& config;
        AudioHost& audio;
        FEventSDK& analytics;
        // The race (the rider's sound, the race controller's vibration); may be null.
        RaceScene* race = nullptr;
    };

    // The slider's steps, and where a released drag settles.
    static constexpr float kSensitivityStep = 0.1f;

    // Hands the stored switches to the audio host and the stored sensitivity to the steering.
    explicit PlayerOptions(Services services);

    bool sound() const;
    bool music() const;
    bool vibration() const;
    void ToggleSound();
    void ToggleMusic();
    // Switching on gives one short vibration, so the player feels the new setting.
    void ToggleVibration();
    // One short vibration when vibration is on (opening and closing the page).
    void ShortVibration();
    // The player left the race from the settings page (its click event).
    void LogReturnMain();

    const std::string& language() const;
    // "CN" or "EN": stored, handed to the lookup (every term label follows), then
    // `onLanguageChanged`. Any other code is refused and changes nothing.
    bool SelectLanguage(std::string_view code);

    float sensitivity() const;
    // While the knob is dragged: the stored value follows the knob; the steering waits for the release.
    void DragSensitivity(float value);
    // The knob was let go: the value settles on the nearest tenth and the steering follows.
    void ReleaseSensitivity();
    // A step control: moves the value by `delta` (clamped to 0..1) and the steering follows.
    void StepSensitivity(float delta);
    // The nearest tenth of `value` clamped to 0..1; exactly halfway goes to the even tenth.
    static float RoundToTenth(float value);

    // The texts that code sets (the menu's stage plane, the riders' labels) are relabelled here.
    std::function<void()> onLanguageChanged;

  private:
    void ApplySensitivity(float value);
    void Save();

    Services s_;
};

}  // namespace fr
