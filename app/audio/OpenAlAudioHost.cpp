#include "app/audio/OpenAlAudioHost.hpp"

#include <algorithm>
#include <cmath>

#include "app/audio/AudioSynth.hpp"
#include "app/audio/MusicSynth.hpp"

namespace fr {
namespace {

// Unknown names come from code, not players; the cap only guards the log against a runaway loop.
constexpr size_t kMaxUnknownNames = 64;

}  // namespace

OpenAlAudioHost::OpenAlAudioHost(Log& log, AudioOutput output) : log_(log) {
    if (output == AudioOutput::none) {
        log_.Info("Audio output is off: sounds stay silent");
        return;
    }
    if (!Open()) return;
    if (!LoadSounds()) {
        log_.Warning("The audio device refused the game's sounds (OpenAL error): sounds stay silent");
        Close();
    }
}

OpenAlAudioHost::~OpenAlAudioHost() {
    Close();
}

float OpenAlAudioHost::ClampPitch(float pitch) {
    if (!std::isfinite(pitch)) return pitch > 0 ? kMaxPitch : kMinPitch;  // NaN reads as the lowest
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

bool OpenAlAudioHost::Open() {
    device_ = alcOpenDevice(nullptr);
    if (device_) context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        log_.Warning("No audio device could be opened: sounds stay silent");
        Close();
        return false;
    }
    return true;
}

ALuint OpenAlAudioHost::MakeBuffer(const std::vector<int16_t>& samples) {
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    ownedBuffers_.push_back(buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), AudioSynth::kSampleRate);
    return alGetError() == AL_NO_ERROR ? buffer : 0;
}

bool OpenAlAudioHost::LoadSounds() {
    alGetError();  // start from a clean error state
    for (std::string_view name : AudioSynth::OneShotNames()) {
        const ALuint buffer = MakeBuffer(AudioSynth::OneShot(name));
        if (buffer == 0) return false;
        buffers_.emplace(std::string(name), buffer);
    }
    engineBuffer_ = MakeBuffer(AudioSynth::EngineLoop());
    if (engineBuffer_ == 0) return false;
    alGenSources(1, &engineSource_);
    if (alGetError() != AL_NO_ERROR) return false;
    alSourcei(engineSource_, AL_BUFFER, static_cast<ALint>(engineBuffer_));
    alSourcei(engineSource_, AL_LOOPING, AL_TRUE);
    alSourcef(engineSource_, AL_GAIN, 0.5f);
    alSourcef(engineSource_, AL_PITCH, pitch_);
    voices_.resize(kVoices);
    alGenSources(kVoices, voices_.data());
    if (alGetError() != AL_NO_ERROR) {
        voices_.clear();
        return false;
    }
    return LoadMusic();
}

bool OpenAlAudioHost::LoadMusic() {
    static_assert(MusicSynth::kSampleRate == AudioSynth::kSampleRate);
    // A few seconds of mono samples per loop: a static looping buffer each, which cannot run dry
    // when a frame is late, instead of a queue the frame loop would have to refill.
    for (size_t i = 0; i < musicSources_.size(); ++i) {
        const ALuint buffer = MakeBuffer(MusicSynth::Track(MusicMixer::kTracks[i]));
        if (buffer == 0) return false;
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return false;
        musicSources_[i] = source;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcef(source, AL_GAIN, 0.0f);
    }
    return true;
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
    if (it == buffers_.end()) return;
    const ALuint voice = FreeVoice();
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(it->second));
    alSourcePlay(voice);
}

void OpenAlAudioHost::SetEnginePitch(float pitch) {
    pitch_ = ClampPitch(pitch);
    if (MakeCurrent() && engineSource_) alSourcef(engineSource_, AL_PITCH, pitch_);
}

void OpenAlAudioHost::SetEngineRunning(bool running) {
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
    if (mixer_.settled()) return;
    mixer_.Update(realSeconds);
    ApplyMusic();
}

void OpenAlAudioHost::ApplyMusic() {
    if (!MakeCurrent()) return;
    for (size_t i = 0; i < musicSources_.size(); ++i) {
        const ALuint source = musicSources_[i];
        if (!source) continue;
        const float level = mixer_.Level(i);
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alSourcef(source, AL_GAIN, kMusicGain * level);
        // A silent loop stops, so it starts from its first bar when it comes back.
        if (level > 0.0f && state != AL_PLAYING) alSourcePlay(source);
        if (level <= 0.0f && state == AL_PLAYING) alSourceStop(source);
    }
}

void OpenAlAudioHost::UpdateEngine() {
    if (!MakeCurrent() || !engineSource_) return;
    ALint state = AL_STOPPED;
    alGetSourcei(engineSource_, AL_SOURCE_STATE, &state);
    const bool play = engineRunning_ && soundEnabled_;
    if (play && state != AL_PLAYING) alSourcePlay(engineSource_);
    if (!play && state == AL_PLAYING) alSourceStop(engineSource_);
}

void OpenAlAudioHost::Close() {
    if (context_ && MakeCurrent()) {
        if (!voices_.empty()) {
            for (ALuint voice : voices_) alSourceStop(voice);
            alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
        }
        if (engineSource_) {
            alSourceStop(engineSource_);
            alDeleteSources(1, &engineSource_);
        }
        for (ALuint& source : musicSources_) {
            if (!source) continue;
            alSourceStop(source);
            alDeleteSources(1, &source);
            source = 0;
        }
        if (!ownedBuffers_.empty())
            alDeleteBuffers(static_cast<ALsizei>(ownedBuffers_.size()), ownedBuffers_.data());
    }
    voices_.clear();
    musicSources_ = {};
    engineSource_ = 0;
    engineBuffer_ = 0;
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
