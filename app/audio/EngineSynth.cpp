#include "app/audio/EngineSynth.hpp"

#include <algorithm>
#include <cmath>

#include "app/audio/AudioSynth.hpp"
#include "app/audio/SynthTools.hpp"
#include "engine/audio/EngineMixer.hpp"

namespace fr {
namespace {

using namespace synth;
static_assert(AudioSynth::kSampleRate == synth::kSampleRate);

constexpr size_t kLoopSamples = static_cast<size_t>(EngineSynth::kLoopSeconds * kSampleRate);
// Every part of the tone repeats a whole number of times per loop: the note, the firings and
// the weaker third firing.
static_assert(EngineSynth::kFundamentalHz * kLoopSamples % kSampleRate == 0);
static_assert(EngineSynth::kFiringHz * kLoopSamples % kSampleRate == 0);
static_assert(EngineSynth::kFiringHz * kLoopSamples % (3 * kSampleRate) == 0);

// A sine table one second long: harmonic k of f Hz at sample i is table[(k f i) mod rate], exact
// at whole-hertz frequencies, so the loop closes on the very sample it started from.
class SineTable {
  public:
    SineTable() : table_(kSampleRate) {
        for (int i = 0; i < kSampleRate; ++i) table_[i] = std::sin(kTwoPi * static_cast<float>(i) / kRate);
    }
    float At(long long hz, size_t i) const {
        return table_[static_cast<size_t>((hz * static_cast<long long>(i)) % kSampleRate)];
    }

  private:
    std::vector<float> table_;
};

// The harmonics' amplitudes: a saw's 1/k, rolled off above `cutoff`, with the odd ones lifted
// by `rasp` (a hint of a square's hollow bite).
float Harmonic(int k, float cutoff, float rasp) {
    const float f = static_cast<float>(k * EngineSynth::kFundamentalHz);
    const float roll = 1.0f / std::sqrt(1.0f + std::pow(f / cutoff, 4.0f));
    return (k % 2 == 1 ? 1.0f + rasp : 1.0f) * roll / static_cast<float>(k);
}

// The firing rhythm: a puff every 1/kFiringHz seconds, every third a little weaker.
float Firing(float t, float depth) {
    const float cycle = t * EngineSynth::kFiringHz;
    const float within = cycle - std::floor(cycle);
    const float puff = std::exp(-within * 4.0f);
    const float uneven = 1.0f - 0.15f * (static_cast<int>(cycle) % 3 == 2);
    return (1.0f - depth) + depth * puff * uneven;
}

struct Voice {
    float cutoff;       // where the harmonics roll off
    float rasp;         // lift of the odd harmonics
    float firingDepth;  // how much the firings pulse the tone
    float noiseCutoff;  // the hiss's band
    float noiseLevel;
    float drive;  // soft saturation; 0 for none
    uint32_t seed;
};

// The open-throttle loop's loudness (RMS of 16-bit samples) before the host's engine gain.
constexpr float kLoadRms = 8500.0f;

constexpr Voice kIdle{380.0f, 0.0f, 0.55f, 300.0f, 0.06f, 0.0f, 0xE61E5u};
constexpr Voice kLoad{2200.0f, 0.35f, 0.35f, 1800.0f, 0.12f, 1.5f, 0xE61E6u};

float Rms(const Buffer& b) {
    double sum = 0.0;
    for (float s : b) sum += static_cast<double>(s) * s;
    return b.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(b.size())));
}

float PeakOf(const Buffer& b) {
    float peak = 0.0f;
    for (float s : b) peak = std::max(peak, std::abs(s));
    return peak;
}

Buffer LayerSamples(const Voice& v) {
    static const SineTable sine;
    const int harmonics = static_cast<int>(4500.0f / EngineSynth::kFundamentalHz);
    std::vector<float> amps(static_cast<size_t>(harmonics) + 1);
    for (int k = 1; k <= harmonics; ++k) amps[static_cast<size_t>(k)] = Harmonic(k, v.cutoff, v.rasp);
    Buffer tone(kLoopSamples), hiss(kLoopSamples);
    for (size_t i = 0; i < kLoopSamples; ++i) {
        float s = 0.0f;
        for (int k = 1; k <= harmonics; ++k)
            s += amps[static_cast<size_t>(k)] *
                 sine.At(static_cast<long long>(k) * EngineSynth::kFundamentalHz, i);
        tone[i] = s * Firing(TimeOf(i), v.firingDepth);
    }
    // The hiss is filtered twice round the loop and the second lap kept, so the filter has no
    // start-up at the seam.
    Noise noise(v.seed);
    for (float& h : hiss) h = noise.Next();
    Svf band;
    Buffer filtered(kLoopSamples);
    for (int lap = 0; lap < 2; ++lap)
        for (size_t i = 0; i < kLoopSamples; ++i) filtered[i] = band.Step(hiss[i], v.noiseCutoff, 0.7f).band;
    Buffer out(kLoopSamples);
    for (size_t i = 0; i < kLoopSamples; ++i)
        out[i] = tone[i] + v.noiseLevel * 4.0f * filtered[i] * Firing(TimeOf(i), 0.8f);
    if (v.drive > 0.0f) {
        // Saturate against the loop's own peak, so the drive sets the grit whatever the level.
        const float peak = std::max(PeakOf(out), 1e-9f);
        for (float& x : out) x = std::tanh(v.drive * x / peak);
    }
    return out;
}

// Both loops, with the idle one at a fixed share of the other's loudness, scaled by one gain to
// the engine's loudness at full throttle (no louder than the old single loop, under the effects)
// and never past kPeak.
struct Layers {
    Buffer idle, load;
    float gain;
};

Layers MakeLayers() {
    Layers l{LayerSamples(kIdle), LayerSamples(kLoad), 1.0f};
    const float idleShare = 0.6f * Rms(l.load) / std::max(Rms(l.idle), 1e-9f);
    for (float& s : l.idle) s *= idleShare;
    l.gain = std::min(kLoadRms / std::max(Rms(l.load), 1e-9f),
                      AudioSynth::kPeak / std::max({PeakOf(l.idle), PeakOf(l.load), 1e-9f}));
    return l;
}

std::vector<int16_t> ToPcm(const Buffer& b, float gain) {
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(std::lround(b[i] * gain), -32767L, 32767L));
    return pcm;
}

// Linear interpolation into a looping buffer at a fractional position.
float LoopSample(std::span<const int16_t> loop, double position) {
    const auto n = static_cast<double>(loop.size());
    position = std::fmod(position, n);
    const auto i = static_cast<size_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(i));
    return (1.0f - frac) * loop[i] + frac * loop[(i + 1) % loop.size()];
}

}  // namespace

EngineSynth::Loops EngineSynth::MakeLoops() {
    const Layers l = MakeLayers();
    return {ToPcm(l.idle, l.gain), ToPcm(l.load, l.gain)};
}

std::vector<int16_t> EngineSynth::Render(std::span<const int16_t> idle, std::span<const int16_t> load,
                                         std::span<const Frame> frames, float frameSeconds, float basePitch,
                                         EngineMixer& mixer) {
    std::vector<int16_t> out;
    if (idle.empty() || load.empty() || idle.size() != load.size() || !(frameSeconds > 0.0f)) return out;
    const size_t perFrame = std::max<size_t>(1, SampleAt(frameSeconds));
    out.reserve(perFrame * frames.size());
    double position = 0.0;
    for (const Frame& f : frames) {
        // As a mixer does between two updates: the gains and the pitch slide across the frame.
        const float idle0 = mixer.idleGain(), load0 = mixer.loadGain(), pitch0 = mixer.pitchScale();
        mixer.SetLoad(f.speed01, f.airborne);
        mixer.Update(frameSeconds);
        for (size_t i = 0; i < perFrame; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(perFrame);
            const float gi = idle0 + a * (mixer.idleGain() - idle0);
            const float gl = load0 + a * (mixer.loadGain() - load0);
            const float pitch = basePitch * (pitch0 + a * (mixer.pitchScale() - pitch0));
            const float s = gi * LoopSample(idle, position) + gl * LoopSample(load, position);
            out.push_back(static_cast<int16_t>(std::clamp(std::lround(s), -32767L, 32767L)));
            position += pitch;
        }
    }
    return out;
}

}  // namespace fr
