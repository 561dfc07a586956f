#pragma once
// The game's sounds through OpenAL: the synthesised one-shots on a small pool of voices and the
// looping engine tone. Without an audio device (build machines, virtual displays) it says so once
// in the log and every call does nothing.
#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioHost.hpp"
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

    explicit OpenAlAudioHost(Log& log, AudioOutput output = AudioOutput::defaultDevice);
    ~OpenAlAudioHost() override;
    OpenAlAudioHost(const OpenAlAudioHost&) = delete;
    OpenAlAudioHost& operator=(const OpenAlAudioHost&) = delete;

    void PlayOneShot(std::string_view sound) override;
    void SetEnginePitch(float pitch) override;
    void SetEngineRunning(bool running) override;
    void SetSoundEnabled(bool enabled) override;
    void SetMusicEnabled(bool enabled) override;

    bool HasDevice() const { return context_ != nullptr; }
    bool soundEnabled() const { return soundEnabled_; }
    bool musicEnabled() const { return musicEnabled_; }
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
};

}  // namespace fr
