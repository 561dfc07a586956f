#pragma once
// The game's sounds through OpenAL: the synthesised one-shots on a small pool of voices, the
// looping engine tone and the two music loops, one source each, crossfaded by their gains. Without an audio
// device (build machines, virtual displays) it says so once in the log and every call does nothing.
#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioHost.hpp"
#include "engine/audio/MusicMixer.hpp"
#include "engine/core/Log.hpp"

namespace fr {

enum class AudioOutput {
    defaultDevice,  // the system's default output
    none,           // stay silent without touching OpenAL (tests, headless runs)
};

class OpenAlAudioHost : public AudioHost {
  public:
    static constexpr int kVoices = 8;
    // OpenAL accepts any positive pitch; beyond these the tone is only a click or a whine.
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;
    // Gain of a music loop at full level: under the effects.
    static constexpr float kMusicGain = 0.45f;

    explicit OpenAlAudioHost(Log& log, AudioOutput output = AudioOutput::defaultDevice);
    ~OpenAlAudioHost() override;
    OpenAlAudioHost(const OpenAlAudioHost&) = delete;
    OpenAlAudioHost& operator=(const OpenAlAudioHost&) = delete;

    void PlayOneShot(std::string_view sound) override;
    void SetEnginePitch(float pitch) override;
    void SetEngineRunning(bool running) override;
    void SetSoundEnabled(bool enabled) override;
    void SetMusicEnabled(bool enabled) override;
    void PlayMusic(std::string_view track) override;
    void Update(float realSeconds) override;

    bool HasDevice() const { return context_ != nullptr; }
    bool soundEnabled() const { return soundEnabled_; }
    bool musicEnabled() const { return musicEnabled_; }
    // The music requested last ("" for none) and the crossfade's levels (0..1, 0 with the switch off).
    const std::string& music() const { return mixer_.track(); }
    float musicLevel(std::string_view track) const { return mixer_.Level(track); }
    // The pitch the engine tone plays at (after clamping).
    float enginePitch() const { return pitch_; }
    static float ClampPitch(float pitch);

  private:
    bool Open();
    bool LoadSounds();
    ALuint MakeBuffer(const std::vector<int16_t>& samples);
    ALuint FreeVoice();
    bool MakeCurrent();
    void UpdateEngine();
    bool LoadMusic();
    void ApplyMusic();
    void Close();

    Log& log_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<std::string, ALuint, std::less<>> buffers_;
    std::vector<ALuint> ownedBuffers_;
    ALuint engineBuffer_ = 0;
    ALuint engineSource_ = 0;
    std::vector<ALuint> voices_;
    size_t nextVoice_ = 0;
    std::set<std::string, std::less<>> unknownNames_;
    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
    bool engineRunning_ = false;
    float pitch_ = 1.0f;
    MusicMixer mixer_;
    std::array<ALuint, MusicMixer::kTracks.size()> musicSources_{};
};

}  // namespace fr
