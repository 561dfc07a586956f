#pragma once
// Measures of a synthesised sound that tests can reason about without an audio device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/audio/AudioSynth.hpp"

namespace fr::measure {

inline int Peak(std::span<const int16_t> pcm) {
    int peak = 0;
    for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

inline double Rms(std::span<const int16_t> pcm) {
    double sum = 0;
    for (int16_t v : pcm) sum += static_cast<double>(v) * v;
    return pcm.empty() ? 0 : std::sqrt(sum / static_cast<double>(pcm.size()));
}

// The spectrum's root-mean-square frequency in hertz: the energy of the signal's slope against
// the energy of the signal itself. Brighter sounds give higher values.
inline double Brightness(std::span<const int16_t> pcm) {
    double level = 0, slope = 0;
    for (size_t i = 1; i < pcm.size(); ++i) {
        const double d = static_cast<double>(pcm[i]) - pcm[i - 1];
        slope += d * d;
        level += static_cast<double>(pcm[i]) * pcm[i];
    }
    if (level <= 0) return 0;
    return AudioSynth::kSampleRate / (2.0 * 3.14159265358979) * std::sqrt(slope / level);
}

// Where the sound's energy sits in time, as seconds from its start.
inline double EnergyCentre(std::span<const int16_t> pcm) {
    double sum = 0, weighted = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double e = static_cast<double>(pcm[i]) * pcm[i];
        sum += e;
        weighted += e * static_cast<double>(i);
    }
    return sum > 0 ? weighted / sum / AudioSynth::kSampleRate : 0;
}

// The largest step between neighbouring samples.
inline int LargestStep(std::span<const int16_t> pcm) {
    int largest = 0;
    for (size_t i = 1; i < pcm.size(); ++i) largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
    return largest;
}

inline double Seconds(std::span<const int16_t> pcm) {
    return static_cast<double>(pcm.size()) / AudioSynth::kSampleRate;
}

// A stretch of the sound between two times in seconds.
inline std::span<const int16_t> Part(std::span<const int16_t> pcm, double from, double to) {
    const auto a = std::min(pcm.size(), static_cast<size_t>(from * AudioSynth::kSampleRate));
    const auto b = std::min(pcm.size(), static_cast<size_t>(to * AudioSynth::kSampleRate));
    return pcm.subspan(a, b > a ? b - a : 0);
}

}  // namespace fr::measure
