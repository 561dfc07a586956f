#include "app/audio/OpenAlAudioHost.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "app/audio/AudioSynth.hpp"
#include "app/audio/MusicSynth.hpp"

namespace fr {
namespace {

// Unknown names come from code, not players; the cap only guards the log against a runaway loop.
constexpr size_t kMaxUnknownNames = 64;
// ALC_SOFT_output_limiter's attribute (alext.h is not on every platform).
constexpr ALCint kOutputLimiter = 0x199A;
// ALC_MAX_AUXILIARY_SENDS (efx.h): the game uses no effects, and each of the library's voices
// otherwise carries mixing state for two effect sends.
constexpr ALCint kMaxAuxiliarySends = 0x20003;

// A page without threads (a browser build without shared memory) opens its device on the spot.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif

}  // namespace

OpenAlAudioHost::OpenAlAudioHost(Log& log, AudioOutput output) : log_(log) {
    if (output == AudioOutput::none) {
        log_.Info("Audio output is off: sounds stay silent");
        return;
    }
    if constexpr (kHasThreads) {
        try {
            opener_ = std::thread([this] {
                OpenDevice();
                opened_.store(true, std::memory_order_release);
            });
            return;
        } catch (const std::system_error&) {
            // no thread to be had: open it here
        }
    }
    OpenDevice();
    Adopt();
}

OpenAlAudioHost::~OpenAlAudioHost() {
    if (opener_.joinable()) {
        // Quit before the device was ready: close what the opener found without setting it up.
        opener_.join();
        if (pending_.context) alcDestroyContext(pending_.context);
        if (pending_.device) alcCloseDevice(pending_.device);
        pending_ = {};
    }
    Close();
}

float OpenAlAudioHost::ClampPitch(float pitch) {
    if (!std::isfinite(pitch)) return pitch > 0 ? kMaxPitch : kMinPitch;  // NaN reads as the lowest
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

void OpenAlAudioHost::OpenDevice() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return;
    // Several loud voices at once are pressed down together instead of clipping.
    const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
    const ALCint withLimiter[] = {kMaxAuxiliarySends, 0, kOutputLimiter, ALC_TRUE, 0};
    const ALCint withoutLimiter[] = {kMaxAuxiliarySends, 0, 0};
    ALCcontext* context = alcCreateContext(device, limiter ? withLimiter : withoutLimiter);
    if (!context) {
        alcCloseDevice(device);
        return;
    }
    pending_ = {device, context};
}

void OpenAlAudioHost::Adopt() {
    device_ = std::exchange(pending_.device, nullptr);
    context_ = std::exchange(pending_.context, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        log_.Warning("No audio device could be opened: sounds stay silent");
        Close();
        return;
    }
    if (!MakeSources()) {
        log_.Warning("The audio device refused the game's sounds (OpenAL error): sounds stay silent");
        Close();
        return;
    }
    bank_ = std::make_unique<SoundBank>();
    // What was asked for while the device was opening.
    UpdateEngine();
    ApplyMusic();
}

// Every source up front; the buffers follow as the bank makes them.
bool OpenAlAudioHost::MakeSources() {
    alGetError();  // start from a clean error state
    voices_.resize(kVoices);
    alGenSources(kVoices, voices_.data());
    if (alGetError() != AL_NO_ERROR) {
        voices_.clear();
        return false;
    }
    alGenSources(static_cast<ALsizei>(engineSources_.size()), engineSources_.data());
    if (alGetError() != AL_NO_ERROR) {
        engineSources_ = {};
        return false;
    }
    for (ALuint source : engineSources_) {
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcef(source, AL_GAIN, 0.0f);
    }
    // A few seconds of mono samples per music loop: a static looping buffer each, which cannot
    // run dry when a frame is late, instead of a queue the frame loop would have to refill.
    for (ALuint& source : musicSources_) {
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            source = 0;
            return false;
        }
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcef(source, AL_GAIN, 0.0f);
    }
    return alGetError() == AL_NO_ERROR;
}

ALuint OpenAlAudioHost::MakeBuffer(const std::vector<int16_t>& samples) {
    static_assert(MusicSynth::kSampleRate == AudioSynth::kSampleRate);
    if (samples.empty()) return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    ownedBuffers_.push_back(buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), AudioSynth::kSampleRate);
    return alGetError() == AL_NO_ERROR ? buffer : 0;
}

void OpenAlAudioHost::UploadReady() {
    if (!bank_ || !MakeCurrent()) return;
    for (SoundBank::Sound& sound : bank_->TakeReady()) {
        if (!Upload(sound)) {
            log_.Warning("The audio device refused the game's sounds (OpenAL error): sounds stay silent");
            Close();
            return;
        }
        ++uploaded_;
    }
    if (bank_->done()) bank_.reset();
}

bool OpenAlAudioHost::Upload(SoundBank::Sound& sound) {
    const ALuint buffer = MakeBuffer(sound.samples);
    if (buffer == 0) return false;
    switch (sound.kind) {
        case SoundBank::Kind::oneShot:
            buffers_.emplace(std::move(sound.name), buffer);
            break;
        case SoundBank::Kind::engineIdle:
        case SoundBank::Kind::engineLoad: {
            const size_t layer = sound.kind == SoundBank::Kind::engineIdle ? 0 : 1;
            alSourcei(engineSources_[layer], AL_BUFFER, static_cast<ALint>(buffer));
            if (++engineLoopsLoaded_ == static_cast<int>(engineSources_.size())) UpdateEngine();
            break;
        }
        case SoundBank::Kind::music:
            for (size_t i = 0; i < MusicMixer::kTracks.size(); ++i) {
                if (MusicMixer::kTracks[i] != sound.name) continue;
                alSourcei(musicSources_[i], AL_BUFFER, static_cast<ALint>(buffer));
                musicLoaded_[i] = true;
            }
            ApplyMusic();
            break;
    }
    return alGetError() == AL_NO_ERROR;
}

bool OpenAlAudioHost::MakeCurrent() {
    // Each host keeps its own context; make sure ours is the one the calls go to.
    if (!context_) return false;
    return alcGetCurrentContext() == context_ || alcMakeContextCurrent(context_);
}

ALuint OpenAlAudioHost::FreeVoice() {
    for (size_t n = 0; n < voices_.size(); ++n) {
        const ALuint voice = voices_[(nextVoice_ + n) % voices_.size()];
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            nextVoice_ = (nextVoice_ + n + 1) % voices_.size();
            return voice;
        }
    }
    // All busy: cut the one started longest ago.
    const ALuint voice = voices_[nextVoice_];
    nextVoice_ = (nextVoice_ + 1) % voices_.size();
    alSourceStop(voice);
    return voice;
}

void OpenAlAudioHost::PlayOneShot(std::string_view sound) {
    if (!AudioSynth::IsOneShot(sound)) {
        if (unknownNames_.size() < kMaxUnknownNames && unknownNames_.emplace(sound).second)
            log_.Warning("Unknown sound \"" + std::string(sound) + "\" is not played");
        return;
    }
    if (!soundEnabled_ || !MakeCurrent() || voices_.empty()) return;
    const auto it = buffers_.find(sound);
    if (it == buffers_.end()) return;  // not synthesised yet
    const ALuint voice = FreeVoice();
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(it->second));
    alSourcePlay(voice);
}

void OpenAlAudioHost::SetEnginePitch(float pitch) {
    pitch_ = ClampPitch(pitch);
    ApplyEngine();
}

void OpenAlAudioHost::SetEngineLoad(float speed01, bool airborne) {
    // The values glide there in Update(), so a sudden change never steps the sound.
    engine_.SetLoad(speed01, airborne);
}

void OpenAlAudioHost::SetEngineRunning(bool running) {
    if (running && !engineRunning_) engine_.Snap();  // a fresh start begins at the ride's own load
    engineRunning_ = running;
    UpdateEngine();
}

void OpenAlAudioHost::SetSoundEnabled(bool enabled) {
    soundEnabled_ = enabled;
    UpdateEngine();
    if (!enabled && MakeCurrent())
        for (ALuint voice : voices_) alSourceStop(voice);
}

void OpenAlAudioHost::SetMusicEnabled(bool enabled) {
    musicEnabled_ = enabled;
    mixer_.SetEnabled(enabled);
    ApplyMusic();
}

void OpenAlAudioHost::PlayMusic(std::string_view track) {
    if (!mixer_.Play(track)) {
        if (unknownNames_.size() < kMaxUnknownNames && unknownNames_.emplace(track).second)
            log_.Warning("Unknown music \"" + std::string(track) + "\" is not played");
        return;
    }
    ApplyMusic();
}

void OpenAlAudioHost::Update(float realSeconds) {
    if (opener_.joinable() && opened_.load(std::memory_order_acquire)) {
        opener_.join();
        Adopt();
    }
    UploadReady();
    engine_.Update(realSeconds);
    ApplyEngine();
    if (mixer_.settled()) return;
    mixer_.Update(realSeconds);
    ApplyMusic();
}

void OpenAlAudioHost::ApplyMusic() {
    if (!MakeCurrent()) return;
    for (size_t i = 0; i < musicSources_.size(); ++i) {
        const ALuint source = musicSources_[i];
        if (!source || !musicLoaded_[i]) continue;
        const float level = mixer_.Level(i);
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alSourcef(source, AL_GAIN, kMusicGain * level);
        // A silent loop stops, so it starts from its first bar when it comes back.
        if (level > 0.0f && state != AL_PLAYING) alSourcePlay(source);
        if (level <= 0.0f && state == AL_PLAYING) alSourceStop(source);
    }
}

void OpenAlAudioHost::ApplyEngine() {
    if (!engineRunning_ || engineLoopsLoaded_ < static_cast<int>(engineSources_.size()) || !MakeCurrent())
        return;
    const float pitch = enginePlayedPitch();
    const std::array<float, 2> gains{engine_.idleGain(), engine_.loadGain()};
    for (size_t layer = 0; layer < engineSources_.size(); ++layer) {
        alSourcef(engineSources_[layer], AL_PITCH, pitch);
        alSourcef(engineSources_[layer], AL_GAIN, kEngineGain * gains[layer]);
    }
}

void OpenAlAudioHost::UpdateEngine() {
    if (engineLoopsLoaded_ < static_cast<int>(engineSources_.size()) || !MakeCurrent()) return;
    ALint state = AL_STOPPED;
    alGetSourcei(engineSources_[0], AL_SOURCE_STATE, &state);
    const bool play = engineRunning_ && soundEnabled_;
    if (play && state != AL_PLAYING) {
        ApplyEngine();
        PlayTogether(engineSources_);
    }
    if (!play && state == AL_PLAYING) StopTogether(engineSources_);
}

void OpenAlAudioHost::PlayTogether(const std::array<ALuint, 2>& sources) {
#ifdef __EMSCRIPTEN__
    // The browser's OpenAL throws inside alSourcePlayv; starting them back to back in the same
    // frame keeps them in step there too, since the web audio clock only moves between frames.
    for (ALuint source : sources) alSourcePlay(source);
#else
    // Started in one call, so the two loops stay in step and add up as one tone.
    alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
#endif
}

void OpenAlAudioHost::StopTogether(const std::array<ALuint, 2>& sources) {
#ifdef __EMSCRIPTEN__
    for (ALuint source : sources) alSourceStop(source);
#else
    alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
#endif
}

void OpenAlAudioHost::Close() {
    bank_.reset();  // stops and joins the worker before the sources go
    if (context_ && MakeCurrent()) {
        if (!voices_.empty()) {
            for (ALuint voice : voices_) alSourceStop(voice);
            alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
        }
        for (ALuint& source : engineSources_) {
            if (!source) continue;
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        for (ALuint& source : musicSources_) {
            if (!source) continue;
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        if (!ownedBuffers_.empty())
            alDeleteBuffers(static_cast<ALsizei>(ownedBuffers_.size()), ownedBuffers_.data());
    }
    voices_.clear();
    musicSources_ = {};
    musicLoaded_ = {};
    engineSources_ = {};
    engineLoopsLoaded_ = 0;
    ownedBuffers_.clear();
    buffers_.clear();
    if (context_) {
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
}

}  // namespace fr
