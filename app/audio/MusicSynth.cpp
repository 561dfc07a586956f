#include "app/audio/MusicSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace fr {
namespace {

constexpr float kRate = static_cast<float>(MusicSynth::kSampleRate);

// sin(2 pi f t) sample by sample: the next value from the last two, as a resonator rings.
class Sine {
  public:
    explicit Sine(double hz) : step_(2.0 * std::cos(2.0 * std::numbers::pi * hz / kRate)) {
        const double w = 2.0 * std::numbers::pi * hz / kRate;
        prev_ = -std::sin(w);  // the sample before t = 0
    }
    double Next() {
        const double now = current_;
        current_ = step_ * current_ - prev_;
        prev_ = now;
        return now;
    }

  private:
    double step_;
    double prev_;
    double current_ = 0.0;
};

// Mixes into a loop: samples past the end continue at the start.
class Loop {
  public:
    explicit Loop(size_t samples) : out_(samples, 0.0f) {}

    // A plucked tone: a short rise, then an exponential fall, cut after `length` seconds. The
    // sines and the falls run as recurrences (a rotation and a product per sample), not as a
    // sin() and an exp() each: the two loops hold a few thousand notes.
    void Note(float start, float hz, float length, float decay, float level, float brightness) {
        const auto first = static_cast<size_t>(start * kRate);
        const auto count = static_cast<size_t>(length * kRate);
        Sine fundamental(hz), octave(2.0 * hz);
        const double fall = std::exp(-1.0 / (decay * kRate)), fade = std::exp(-6.0 / kRate);
        double env = 1.0, shine = 1.0;
        for (size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float rise = std::min(t / 0.006f, 1.0f);
            // Fades to silence over the last 20 ms, so a cut note does not click.
            const float tail = std::min(1.0f, (length - t) / 0.02f);
            const double wave = fundamental.Next() + brightness * octave.Next() * shine;
            Add(first + i, static_cast<float>(level * rise * tail * env * wave));
            env *= fall;
            shine *= fade;
        }
    }

    // A soft tick of filtered noise, for the race theme's pulse.
    void Tick(float start, float level, uint32_t& seed) {
        const auto first = static_cast<size_t>(start * kRate);
        float low = 0.0f;
        for (size_t i = 0; i < static_cast<size_t>(0.05f * kRate); ++i) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const float noise = static_cast<float>(seed) / 2147483648.0f - 1.0f;
            low += 0.5f * (noise - low);
            const float t = static_cast<float>(i) / kRate;
            Add(first + i, level * (noise - low) * std::exp(-t / 0.012f) * std::min(t / 0.001f, 1.0f));
        }
    }

    std::vector<int16_t> ToPcm() const {
        float peak = 0;
        for (float s : out_) peak = std::max(peak, std::abs(s));
        const float gain = peak > 0 ? MusicSynth::kPeak / peak : 0.0f;
        std::vector<int16_t> pcm(out_.size());
        for (size_t i = 0; i < out_.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::clamp(std::lround(out_[i] * gain), -32767L, 32767L));
        return pcm;
    }

  private:
    void Add(size_t i, float v) { out_[i % out_.size()] += v; }
    std::vector<float> out_;
};

float Hz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

struct Chord {
    int root;                  // bass note
    std::array<int, 4> tones;  // arpeggio, low to high
};

// Four bars at 120 beats a minute (8 s): C, A minor, F, G, an arpeggio in eighths over a soft bass.
std::vector<int16_t> MenuTheme() {
    constexpr int kBeat = MusicSynth::kSampleRate / 2;  // 120 bpm: a whole number of samples
    constexpr float beat = static_cast<float>(kBeat) / kRate;
    const std::array<Chord, 4> bars{
        {{48, {60, 64, 67, 72}}, {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {43, {59, 62, 67, 71}}}};
    constexpr std::array<int, 8> pattern{0, 1, 2, 3, 2, 1, 2, 1};
    Loop loop(static_cast<size_t>(kBeat) * 16);
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const float at = static_cast<float>(bar) * 4.0f * beat;
        const Chord& c = bars[bar];
        loop.Note(at, Hz(c.root), 4.0f * beat, 1.2f, 0.55f, 0.2f);
        loop.Note(at + 2.0f * beat, Hz(c.root + 12), 2.0f * beat, 0.6f, 0.25f, 0.2f);
        for (size_t step = 0; step < pattern.size(); ++step)
            loop.Note(at + static_cast<float>(step) * beat / 2.0f, Hz(c.tones[pattern[step]]), beat * 1.5f,
                      0.35f, 0.3f, 0.35f);
    }
    return loop.ToPcm();
}

// Four bars at 140 beats a minute (about 6.9 s): A minor, F, C, G, sixteenth arpeggios over a
// driving bass in eighths and a tick on the off-beats.
std::vector<int16_t> RaceTheme() {
    constexpr int kBeat = MusicSynth::kSampleRate * 60 / 140;  // 9450 samples
    constexpr float beat = static_cast<float>(kBeat) / kRate;
    const std::array<Chord, 4> bars{
        {{45, {69, 72, 76, 81}}, {41, {69, 72, 77, 81}}, {48, {67, 72, 76, 79}}, {43, {67, 71, 74, 79}}}};
    constexpr std::array<int, 16> pattern{0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 3, 1, 2, 3, 2};
    Loop loop(static_cast<size_t>(kBeat) * 16);
    uint32_t seed = 0x5eed1234u;
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const float at = static_cast<float>(bar) * 4.0f * beat;
        const Chord& c = bars[bar];
        for (int eighth = 0; eighth < 8; ++eighth) {
            const float t = at + static_cast<float>(eighth) * beat / 2.0f;
            loop.Note(t, Hz(c.root + (eighth % 2 == 1 ? 12 : 0)), beat / 2.0f, 0.18f, 0.5f, 0.5f);
            if (eighth % 2 == 1) loop.Tick(t, 0.25f, seed);
        }
        for (size_t step = 0; step < pattern.size(); ++step)
            loop.Note(at + static_cast<float>(step) * beat / 4.0f, Hz(c.tones[pattern[step]]), beat * 0.9f,
                      0.15f, 0.22f, 0.4f);
    }
    return loop.ToPcm();
}

constexpr std::array<std::string_view, 2> kTracks{"menu", "race"};

}  // namespace

std::span<const std::string_view> MusicSynth::TrackNames() {
    return kTracks;
}

bool MusicSynth::IsTrack(std::string_view name) {
    return std::find(kTracks.begin(), kTracks.end(), name) != kTracks.end();
}

std::vector<int16_t> MusicSynth::Track(std::string_view name) {
    if (name == "menu") return MenuTheme();
    if (name == "race") return RaceTheme();
    return {};
}

}  // namespace fr
