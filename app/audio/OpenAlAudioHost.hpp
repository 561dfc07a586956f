#pragma once
// The game's sounds through OpenAL: the synthesised one-shots on a small pool of voices, the
// engine's two loops (crossfaded by load, pitched by speed) and the two music loops, one source
// each, crossfaded by their gains. The device is opened and the sounds are synthesised off the
// frame (opening a device can take a while); each frame adopts what is ready, and a sound asked
// for before it is ready is skipped. The mix runs under the device's limiter where it has one.
// Without an audio device (build machines, virtual displays) it says so once in the log,
// synthesises nothing and every call does nothing.
#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/audio/SoundBank.hpp"
#include "engine/audio/AudioHost.hpp"
#include "engine/audio/EngineMixer.hpp"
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
    // Gain of the engine at full level: under the effects, over the music.
    static constexpr float kEngineGain = 0.5f;

    explicit OpenAlAudioHost(Log& log, AudioOutput output = AudioOutput::defaultDevice);
    ~OpenAlAudioHost() override;
    OpenAlAudioHost(const OpenAlAudioHost&) = delete;
    OpenAlAudioHost& operator=(const OpenAlAudioHost&) = delete;

    void PlayOneShot(std::string_view sound) override;
    void SetEnginePitch(float pitch) override;
    void SetEngineRunning(bool running) override;
    void SetEngineLoad(float speed01, bool airborne) override;
    void SetSoundEnabled(bool enabled) override;
    void SetMusicEnabled(bool enabled) override;
    void PlayMusic(std::string_view track) override;
    void Update(float realSeconds) override;

    bool HasDevice() const { return context_ != nullptr; }
    // The device is still being opened: HasDevice() is not yet the answer.
    bool Opening() const { return opener_.joinable(); }
    bool soundEnabled() const { return soundEnabled_; }
    bool musicEnabled() const { return musicEnabled_; }
    // The music requested last ("" for none) and the crossfade's levels (0..1, 0 with the switch off).
    const std::string& music() const { return mixer_.track(); }
    float musicLevel(std::string_view track) const { return mixer_.Level(track); }
    // The rider's engine pitch (after clamping), and the pitch the loops play at once the load
    // has had its say.
    float enginePitch() const { return pitch_; }
    float enginePlayedPitch() const { return ClampPitch(pitch_ * engine_.pitchScale()); }
    const EngineMixer& engine() const { return engine_; }
    static float ClampPitch(float pitch);
    // Every synthesised sound is uploaded (never true without a device).
    bool SoundsReady() const { return HasDevice() && uploaded_ == SoundBank::total(); }

  private:
    // Opens the device and its context; touches only `pending_`, so it may run on a thread.
    void OpenDevice();
    // On the frame's thread, once OpenDevice() is over: takes the device or says there is none.
    void Adopt();
    bool MakeSources();
    void UploadReady();
    bool Upload(SoundBank::Sound& sound);
    ALuint MakeBuffer(const std::vector<int16_t>& samples);
    ALuint FreeVoice();
    bool MakeCurrent();
    void UpdateEngine();
    static void PlayTogether(const std::array<ALuint, 2>& sources);
    static void StopTogether(const std::array<ALuint, 2>& sources);
    void ApplyEngine();
    void ApplyMusic();
    void Close();

    Log& log_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    // What OpenDevice() found, handed over when `opened_` is set.
    struct Pending {
        ALCdevice* device = nullptr;
        ALCcontext* context = nullptr;
    } pending_;
    std::atomic<bool> opened_{false};
    std::thread opener_;
    std::map<std::string, ALuint, std::less<>> buffers_;
    std::vector<ALuint> ownedBuffers_;
    // The engine's idle and load loops, played together at one pitch.
    std::array<ALuint, 2> engineSources_{};
    int engineLoopsLoaded_ = 0;
    EngineMixer engine_;
    std::vector<ALuint> voices_;
    size_t nextVoice_ = 0;
    std::set<std::string, std::less<>> unknownNames_;
    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
    bool engineRunning_ = false;
    float pitch_ = 1.0f;
    MusicMixer mixer_;
    std::array<ALuint, MusicMixer::kTracks.size()> musicSources_{};
    std::array<bool, MusicMixer::kTracks.size()> musicLoaded_{};
    std::unique_ptr<SoundBank> bank_;  // while sounds are still to come
    size_t uploaded_ = 0;
};

}  // namespace fr
