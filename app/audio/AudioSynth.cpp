#include "app/audio/AudioSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace fr {
namespace {

constexpr float kRate = static_cast<float>(AudioSynth::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

Buffer Silence(float seconds) {
    return Buffer(static_cast<size_t>(seconds * kRate), 0.0f);
}

float TimeOf(size_t i) {
    return static_cast<float>(i) / kRate;
}

// A fixed-seed white noise: the same hiss on every start.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t state_;
};

// One-pole low-pass: takes the edge off saws and turns noise into rumble or hiss.
class LowPass {
  public:
    float Step(float x, float cutoffHz) {
        const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
        y_ += a * (x - y_);
        return y_;
    }

  private:
    float y_ = 0.0f;
};

// Rises over `attack` seconds, then dies away with time constant `decay`.
float Envelope(float t, float attack, float decay) {
    const float rise = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    return rise * std::exp(-std::max(0.0f, t - attack) / decay);
}

// A sine whose frequency glides exponentially from `from` to `to` over `seconds`.
class Sweep {
  public:
    Sweep(float from, float to, float seconds) : from_(from), ratio_(to / from), seconds_(seconds) {}
    float Step(float t) {
        const float f = from_ * std::pow(ratio_, std::min(t / seconds_, 1.0f));
        phase_ = std::fmod(phase_ + kTwoPi * f / kRate, kTwoPi);
        return std::sin(phase_);
    }

  private:
    float from_, ratio_, seconds_;
    float phase_ = 0.0f;
};

void AddNote(Buffer& out, float start, float hz, float decay, float level) {
    const auto first = static_cast<size_t>(start * kRate);
    for (size_t i = first; i < out.size(); ++i) {
        const float t = TimeOf(i - first);
        const float wave = std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * 2 * hz * t);
        out[i] += level * Envelope(t, 0.004f, decay) * wave;
    }
}

Buffer Jet() {
    Buffer out = Silence(0.7f);
    Noise noise(0x1234567u);
    LowPass high, low;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float cutoff = 500.0f + 3000.0f * std::min(t / 0.35f, 1.0f);
        const float n = noise.Next();
        const float band = high.Step(n, cutoff) - low.Step(n, cutoff * 0.25f);
        out[i] = Envelope(t, 0.05f, 0.25f) * (band + 0.3f * std::sin(kTwoPi * 80.0f * t));
    }
    return out;
}

Buffer Perfect() {
    Buffer out = Silence(0.55f);
    AddNote(out, 0.00f, 1047.0f, 0.12f, 0.8f);
    AddNote(out, 0.08f, 1319.0f, 0.12f, 0.8f);
    AddNote(out, 0.16f, 1568.0f, 0.18f, 1.0f);
    return out;
}

Buffer SpeedPad() {
    Buffer out = Silence(0.4f);
    Sweep up(300.0f, 1400.0f, 0.3f), under(150.0f, 700.0f, 0.3f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        out[i] = Envelope(t, 0.01f, 0.15f) * (up.Step(t) + 0.4f * under.Step(t));
    }
    return out;
}

Buffer Explosion() {
    Buffer out = Silence(1.1f);
    Noise noise(0xBADC0DEu);
    LowPass rumble;
    Sweep thump(90.0f, 35.0f, 0.4f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float cutoff = 300.0f + 2200.0f * std::exp(-t / 0.15f);
        out[i] = Envelope(t, 0.005f, 0.3f) * 2.5f * rumble.Step(noise.Next(), cutoff) +
                 Envelope(t, 0.005f, 0.2f) * thump.Step(t);
    }
    return out;
}

Buffer Punch() {
    Buffer out = Silence(0.18f);
    Noise noise(0xFACEu);
    LowPass click;
    Sweep body(160.0f, 55.0f, 0.12f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        out[i] = Envelope(t, 0.002f, 0.05f) * body.Step(t) +
                 Envelope(t, 0.001f, 0.012f) * click.Step(noise.Next(), 2000.0f);
    }
    return out;
}

Buffer Box() {
    Buffer out = Silence(0.3f);
    Noise noise(0xB0Bu);
    LowPass knock;
    constexpr std::array<float, 3> kModes{210.0f, 340.0f, 520.0f};
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        float wood = 0;
        for (size_t m = 0; m < kModes.size(); ++m)
            wood += std::sin(kTwoPi * kModes[m] * t) * Envelope(t, 0.001f, 0.08f - 0.02f * m);
        out[i] = wood + Envelope(t, 0.001f, 0.02f) * 2.0f * knock.Step(noise.Next(), 1500.0f);
    }
    return out;
}

Buffer Cheer() {
    Buffer out = Silence(1.4f);
    Noise noise(0xC4EE5u);
    LowPass high, low;
    const float length = TimeOf(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float band = high.Step(noise.Next(), 2500.0f) - low.Step(noise.Next(), 600.0f);
        // Many voices rising and falling out of step.
        const float crowd = 0.65f + 0.35f * std::sin(kTwoPi * 5.3f * t) * std::sin(kTwoPi * 3.1f * t + 1.0f);
        const float shape = std::min(t / 0.25f, 1.0f) * std::min((length - t) / 0.5f, 1.0f);
        out[i] = shape * crowd * band;
    }
    return out;
}

Buffer Pickup() {
    Buffer out = Silence(0.2f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const bool second = t >= 0.07f;
        const float hz = second ? 1319.0f : 988.0f;
        const float local = second ? t - 0.07f : t;
        // A softly squared sine: brighter than a pure tone, without a square's buzz.
        out[i] =
            Envelope(local, 0.003f, second ? 0.06f : 0.03f) * std::tanh(2.0f * std::sin(kTwoPi * hz * t));
    }
    return out;
}

// A short, soft tick for buttons.
Buffer Click() {
    Buffer out = Silence(0.05f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        out[i] = Envelope(t, 0.001f, 0.02f) * std::sin(kTwoPi * 1800.0f * t);
    }
    return out;
}

// A saw at a whole number of hertz: over a half-second buffer it ends exactly where it began.
float Saw(size_t i, int hz) {
    const auto phase = (static_cast<long long>(i) * hz) % AudioSynth::kSampleRate;
    return 2.0f * static_cast<float>(phase) / kRate - 1.0f;
}

Buffer Engine() {
    Buffer raw = Silence(0.5f);
    Noise noise(0xE61E5u);
    for (size_t i = 0; i < raw.size(); ++i) {
        const float t = TimeOf(i);
        // 30 firings a second: 15 whole cycles in the loop.
        const float firing = 0.75f + 0.25f * std::sin(kTwoPi * 30.0f * t);
        raw[i] = firing * (0.5f * Saw(i, 120) + 0.25f * Saw(i, 242) + 0.08f * noise.Next());
    }
    // Filter the loop twice round and keep the second lap, so the filter has no start-up at the
    // seam.
    Buffer out(raw.size());
    LowPass soften;
    for (int lap = 0; lap < 2; ++lap)
        for (size_t i = 0; i < raw.size(); ++i) out[i] = soften.Step(raw[i], 1200.0f);
    return out;
}

// Short ramps at both ends so that no sound starts or stops with a click.
void FadeEdges(Buffer& b) {
    const size_t ramp = std::min(b.size() / 2, static_cast<size_t>(0.003f * kRate));
    for (size_t i = 0; i < ramp; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(ramp);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

std::vector<int16_t> ToPcm(const Buffer& b) {
    float peak = 0;
    for (float s : b) peak = std::max(peak, std::abs(s));
    const float gain = peak > 0 ? AudioSynth::kPeak / peak : 0.0f;
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(std::lround(b[i] * gain), -32767L, 32767L));
    return pcm;
}

constexpr std::array<std::string_view, 9> kNames{"jet", "perfect", "speedpad", "explosion", "punch",
                                                 "box", "cheer",   "pickup",   "click"};

}  // namespace

std::span<const std::string_view> AudioSynth::OneShotNames() {
    return kNames;
}

bool AudioSynth::IsOneShot(std::string_view name) {
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::vector<int16_t> AudioSynth::EngineLoop() {
    return ToPcm(Engine());
}

std::vector<int16_t> AudioSynth::OneShot(std::string_view name) {
    Buffer b;
    if (name == "jet")
        b = Jet();
    else if (name == "perfect")
        b = Perfect();
    else if (name == "speedpad")
        b = SpeedPad();
    else if (name == "explosion")
        b = Explosion();
    else if (name == "punch")
        b = Punch();
    else if (name == "box")
        b = Box();
    else if (name == "cheer")
        b = Cheer();
    else if (name == "pickup")
        b = Pickup();
    else if (name == "click")
        b = Click();
    else
        return {};
    FadeEdges(b);
    return ToPcm(b);
}

}  // namespace fr
