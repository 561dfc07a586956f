#pragma once
// What the game asks of audio: one-shot sounds by name, the looping engine tone whose pitch
// follows the rider and whose note opens up with speed and falls back in the air, and the music
// loop of the screen the player is on. The desktop app
// synthesises them; headless runs record the requests.
#include <string>
#include <string_view>
#include <vector>

namespace fr {

class AudioHost {
  public:
    virtual ~AudioHost() = default;
    // One-shot sounds: "jet", "perfect", "speedpad", "explosion", "punch", "box", "cheer", "pickup",
    // "click", "coin", "whoosh", "key", "chest", "land". Other names are ignored.
    virtual void PlayOneShot(std::string_view sound) = 0;
    virtual void SetEnginePitch(float pitch) = 0;
    virtual void SetEngineRunning(bool running) = 0;
    // Each frame of a ride: the speed as a share of full speed (0..1) and whether the wheels are
    // off the ground. The engine brightens and rises with speed and drops while airborne, on top
    // of the pitch above. (Not pure so that hosts without an engine tone need not spell it out.)
    virtual void SetEngineLoad(float /*speed01*/, bool /*airborne*/) {}
    // The sound and music switches of the options page.
    virtual void SetSoundEnabled(bool enabled) = 0;
    virtual void SetMusicEnabled(bool enabled) = 0;
    // The music loop: "menu", "race", or "" for none. The new loop crossfades with the old one.
    // (Not pure only so that small stand-in hosts that play no music need not spell it out.)
    virtual void PlayMusic(std::string_view /*track*/) {}
    // Once per frame with the real (unscaled) seconds since the last: runs the music's fades.
    virtual void Update(float /*realSeconds*/) {}
};

class RecordingAudioHost : public AudioHost {
  public:
    void PlayOneShot(std::string_view sound) override {
        if (sounds_.size() < 4096) sounds_.emplace_back(sound);
    }
    void SetEnginePitch(float pitch) override { pitch_ = pitch; }
    void SetEngineRunning(bool running) override { engineRunning_ = running; }
    void SetEngineLoad(float speed01, bool airborne) override {
        engineSpeed_ = speed01;
        engineAirborne_ = airborne;
    }
    void SetSoundEnabled(bool enabled) override { soundEnabled_ = enabled; }
    void SetMusicEnabled(bool enabled) override { musicEnabled_ = enabled; }
    void PlayMusic(std::string_view track) override {
        music_ = track;
        if (musicRequests_.size() < 4096) musicRequests_.emplace_back(track);
    }

    const std::vector<std::string>& sounds() const { return sounds_; }
    float pitch() const { return pitch_; }
    bool engineRunning() const { return engineRunning_; }
    // The last engine load given.
    float engineSpeed() const { return engineSpeed_; }
    bool engineAirborne() const { return engineAirborne_; }
    bool soundEnabled() const { return soundEnabled_; }
    bool musicEnabled() const { return musicEnabled_; }
    // The last music requested, and every request in order.
    const std::string& music() const { return music_; }
    const std::vector<std::string>& musicRequests() const { return musicRequests_; }

  private:
    std::vector<std::string> sounds_;
    std::vector<std::string> musicRequests_;
    std::string music_;
    float pitch_ = 1;
    bool engineRunning_ = false;
    float engineSpeed_ = 0;
    bool engineAirborne_ = false;
    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
};

}  // namespace fr
