#pragma once
// The small building blocks the synthesised sounds are made of: a fixed-seed noise, filters,
// envelopes and gliding tones, all at the game's one sample rate. Header-only and allocation-free
// apart from the buffers, so each sound's recipe reads as a few lines of arithmetic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace fr::synth {

constexpr int kSampleRate = 22050;
constexpr float kRate = static_cast<float>(kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

using Buffer = std::vector<float>;

inline Buffer Silence(float seconds) {
    return Buffer(static_cast<size_t>(seconds * kRate), 0.0f);
}

inline float TimeOf(size_t i) {
    return static_cast<float>(i) / kRate;
}

inline size_t SampleAt(float seconds) {
    return static_cast<size_t>(std::max(0.0f, seconds) * kRate);
}

// A fixed-seed white noise in -1..1: the same hiss on every start.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    // 0..1, for picking times and pitches.
    float Unit() { return 0.5f * (Next() + 1.0f); }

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

// A state-variable filter (trapezoidal form, stable at any cutoff): band-pass for sweeps of
// noise and resonant knocks, low-pass for a darker tone.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    Out Step(float x, float cutoffHz, float q) {
        // The tangent is the costly part: worked out again only when the cutoff moves.
        if (cutoffHz != cutoff_ || q != q_) {
            cutoff_ = cutoffHz;
            q_ = q;
            g_ = std::tan(std::numbers::pi_v<float> * std::clamp(cutoffHz, 10.0f, 0.45f * kRate) / kRate);
            k_ = 1.0f / std::max(q, 0.1f);
            a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
        }
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + g_ * a1_ * v3;
        const float v2 = ic2_ + g_ * v1;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

  private:
    float ic1_ = 0.0f, ic2_ = 0.0f;
    float cutoff_ = -1.0f, q_ = -1.0f;
    float g_ = 0.0f, k_ = 1.0f, a1_ = 1.0f;
};

// Rises over `attack` seconds, then dies away with time constant `decay`.
inline float Envelope(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    const float rise = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    return rise * std::exp(-std::max(0.0f, t - attack) / decay);
}

// A smooth hump from 0 at `start` up to 1 at `peak` and back to 0 at `end` (raised cosines).
inline float Hump(float t, float start, float peak, float end) {
    if (t <= start || t >= end) return 0.0f;
    const float x = t < peak ? (t - start) / (peak - start) : (end - t) / (end - peak);
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * x);
}

// A sine whose frequency glides exponentially from `from` to `to` over `seconds`.
class Sweep {
  public:
    Sweep(float from, float to, float seconds) : from_(from), ratio_(to / from), seconds_(seconds) {}
    float Step(float t) {
        const float f = from_ * std::pow(ratio_, std::clamp(t / seconds_, 0.0f, 1.0f));
        phase_ = std::fmod(phase_ + kTwoPi * f / kRate, kTwoPi);
        return std::sin(phase_);
    }

  private:
    float from_, ratio_, seconds_;
    float phase_ = 0.0f;
};

// A struck tone from `start`: a sine with a touch of octave, rising in 4 ms, ringing for `decay`.
inline void AddNote(Buffer& out, float start, float hz, float decay, float level) {
    const size_t first = SampleAt(start);
    for (size_t i = first; i < out.size(); ++i) {
        const float t = TimeOf(i - first);
        const float wave = std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * 2 * hz * t);
        out[i] += level * Envelope(t, 0.004f, decay) * wave;
    }
}

// A small bell: inharmonic partials that die faster the higher they are.
inline void AddBell(Buffer& out, float start, float hz, float decay, float level) {
    constexpr float kPartials[][2] = {{1.0f, 1.0f}, {2.76f, 0.45f}, {5.4f, 0.2f}};
    const size_t first = SampleAt(start);
    // Stops once even the lowest partial has died 80 dB away.
    const size_t last = std::min(out.size(), first + SampleAt(9.2f * decay));
    for (size_t i = first; i < last; ++i) {
        const float t = TimeOf(i - first);
        float wave = 0.0f;
        for (const auto& p : kPartials)
            if (hz * p[0] < 0.45f * kRate)
                wave += p[1] * std::sin(kTwoPi * hz * p[0] * t) * std::exp(-t * p[0] / decay);
        out[i] += level * std::min(t / 0.002f, 1.0f) * wave;
    }
}

// A drum-like thud from `start`: a sine gliding down from `from` to `to` Hz.
inline void AddThump(Buffer& out, float start, float from, float to, float decay, float level) {
    Sweep body(from, to, decay * 2.0f);
    const size_t first = SampleAt(start);
    for (size_t i = first; i < out.size(); ++i) {
        const float t = TimeOf(i - first);
        out[i] += level * Envelope(t, 0.003f, decay) * body.Step(t);
    }
}

}  // namespace fr::synth
