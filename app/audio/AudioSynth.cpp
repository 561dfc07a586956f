#include "app/audio/AudioSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/audio/SynthTools.hpp"

namespace fr {
namespace {

using namespace synth;
static_assert(AudioSynth::kSampleRate == synth::kSampleRate);

// Dash: a roaring burst, a band of noise opening up over a growl that climbs with the push.
Buffer Jet() {
    Buffer out = Silence(0.8f);
    Noise noise(0x1234567u);
    Svf roar, focus;
    LowPass rumble, tame;
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float open = std::min(t / 0.25f, 1.0f) * std::exp(-std::max(0.0f, t - 0.3f) / 0.4f);
        const float cutoff = 350.0f + 1800.0f * open;
        const float n = noise.Next();
        const float band = focus.Step(roar.Step(n, cutoff, 0.8f).band, cutoff, 0.8f).band;
        phase += (70.0f + 50.0f * std::min(t / 0.2f, 1.0f)) / kRate;
        phase -= std::floor(phase);
        const float saw = 0.6f * (2.0f * phase - 1.0f) + 3.0f * rumble.Step(n, 180.0f);
        const float growl = tame.Step(std::tanh(2.5f * saw), 900.0f);
        out[i] = Envelope(t, 0.025f, 0.32f) * (2.0f * band + 0.5f * growl);
    }
    return out;
}

// Perfect landing: a rising chime of four little bells.
Buffer Perfect() {
    Buffer out = Silence(0.8f);
    constexpr std::array<float, 4> kNotes{1047.0f, 1319.0f, 1568.0f, 2093.0f};
    for (size_t n = 0; n < kNotes.size(); ++n)
        AddBell(out, 0.07f * static_cast<float>(n), kNotes[n], n + 1 == kNotes.size() ? 0.35f : 0.22f,
                0.6f + 0.13f * static_cast<float>(n));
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

// Crash: a crack, a rumble that darkens as it dies, a low boom and some flying debris.
Buffer Explosion() {
    Buffer out = Silence(1.3f);
    Noise noise(0xBADC0DEu), debris(0xDEB815u);
    LowPass rumble;
    Svf rattle;
    Sweep boom(85.0f, 32.0f, 0.5f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float n = noise.Next();
        const float cutoff = 250.0f + 2300.0f * std::exp(-t / 0.15f);
        const float hit = debris.Unit() < 0.004f * std::exp(-t / 0.4f) * (t > 0.08f)
                              ? debris.Next() * 8.0f * std::exp(-t / 0.35f)
                              : 0.0f;
        const float x = Envelope(t, 0.001f, 0.04f) * 0.8f * n +
                        Envelope(t, 0.005f, 0.35f) * 2.5f * rumble.Step(n, cutoff) +
                        Envelope(t, 0.004f, 0.3f) * 1.2f * boom.Step(t) +
                        rattle.Step(hit, 1800.0f, 2.0f).band;
        out[i] = std::tanh(1.2f * x);
    }
    return out;
}

// Knock-out punch: a short low thump with a slap on top.
Buffer Punch() {
    Buffer out = Silence(0.2f);
    AddThump(out, 0.0f, 170.0f, 50.0f, 0.06f, 1.0f);
    Noise noise(0xFACEu);
    LowPass slap, body;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float n = noise.Next();
        out[i] += Envelope(t, 0.001f, 0.01f) * slap.Step(n, 2500.0f) +
                  Envelope(t, 0.002f, 0.04f) * 0.8f * body.Step(n, 400.0f);
    }
    return out;
}

// A wooden box: two taps ringing the few hollow modes of a crate.
Buffer Box() {
    Buffer out = Silence(0.3f);
    Noise noise(0xB0Bu);
    constexpr std::array<std::array<float, 3>, 3> kModes{
        {{230.0f, 12.0f, 1.0f}, {390.0f, 9.0f, 0.7f}, {610.0f, 7.0f, 0.5f}}};
    std::array<Svf, kModes.size()> wood{};
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float n = noise.Next();
        const float tap = n * (Envelope(t, 0.0005f, 0.004f) + 0.5f * Envelope(t - 0.05f, 0.0005f, 0.003f));
        float ring = 0.0f;
        for (size_t m = 0; m < kModes.size(); ++m)
            ring += kModes[m][2] * wood[m].Step(tap, kModes[m][0], kModes[m][1]).band;
        out[i] = ring + 0.15f * tap;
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

// Two softly squared notes a fourth apart; the first cut short by the second.
Buffer TwoNotes(float seconds, float first, float second, float gap, float decay) {
    Buffer out = Silence(seconds);
    LowPass soften;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const bool late = t >= gap;
        const float hz = late ? second : first;
        const float local = late ? t - gap : t;
        // A softly squared sine: brighter than a pure tone, without a square's buzz.
        const float tone = std::tanh(2.0f * std::sin(kTwoPi * hz * t));
        out[i] = soften.Step(Envelope(local, 0.003f, late ? decay : 0.03f) * tone, 6000.0f);
    }
    return out;
}

Buffer Pickup() {
    return TwoNotes(0.2f, 988.0f, 1319.0f, 0.07f, 0.06f);
}

// A coin: the same two-note blip as a pickup, an octave and a half higher, with a glint.
Buffer Coin() {
    Buffer out = TwoNotes(0.3f, 1319.0f, 1976.0f, 0.055f, 0.09f);
    AddBell(out, 0.055f, 3951.0f, 0.05f, 0.25f);
    return out;
}

// A short, soft tick for buttons.
Buffer Click() {
    Buffer out = Silence(0.05f);
    Noise noise(0xC11Cu);
    Svf edge;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        out[i] = Envelope(t, 0.001f, 0.012f) * std::sin(kTwoPi * 1800.0f * t) +
                 edge.Step(noise.Next() * Envelope(t, 0.0003f, 0.002f), 4000.0f, 1.5f).band;
    }
    return out;
}

// A flip: air rushing past, a band of noise sweeping up and back down. Two band-passes in a row
// keep the band narrow enough to hear it move.
Buffer Whoosh() {
    Buffer out = Silence(0.5f);
    Noise noise(0x5EEE5u);
    Svf first, second;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        const float cutoff = 300.0f + 2100.0f * Hump(t, -0.05f, 0.2f, 0.55f);
        const float band = second.Step(first.Step(noise.Next(), cutoff, 2.5f).band, cutoff, 2.5f).band;
        out[i] = Hump(t, 0.0f, 0.2f, 0.5f) * band;
    }
    return out;
}

// A bunch of keys: small metallic pings, out of step.
Buffer Key() {
    Buffer out = Silence(0.5f);
    constexpr std::array<std::array<float, 3>, 5> kHits{{{0.0f, 2600.0f, 1.0f},
                                                         {0.055f, 3100.0f, 0.8f},
                                                         {0.12f, 2850.0f, 0.7f},
                                                         {0.2f, 3400.0f, 0.6f},
                                                         {0.26f, 2950.0f, 0.4f}}};
    constexpr std::array<std::array<float, 2>, 4> kPartials{
        {{1.0f, 1.0f}, {2.32f, 0.6f}, {4.25f, 0.35f}, {6.63f, 0.2f}}};
    for (const auto& hit : kHits) {
        const size_t first = SampleAt(hit[0]);
        for (size_t i = first; i < out.size(); ++i) {
            const float t = TimeOf(i - first);
            float ping = 0.0f;
            for (const auto& p : kPartials)
                if (hit[1] * p[0] < 0.45f * kRate)
                    ping += p[1] * std::sin(kTwoPi * hit[1] * p[0] * t) * std::exp(-t * p[0] / 0.09f);
            out[i] += hit[2] * std::min(t / 0.001f, 1.0f) * ping;
        }
    }
    return out;
}

// A chest: the lid creaks, drops open with a knock, and treasure sparkles up out of it.
Buffer Chest() {
    Buffer out = Silence(1.0f);
    Noise noise(0xC4E57u);
    Svf creak, squeal;
    float slip = 0.0f;
    for (size_t i = 0; i < SampleAt(0.3f); ++i) {
        const float t = TimeOf(i);
        // Stick-slip: clicks that quicken as the hinge turns, ringing the wood.
        slip += (35.0f + 260.0f * t) / kRate;
        const float pulse = slip >= 1.0f ? 1.0f : 0.0f;
        slip -= std::floor(slip);
        const float x = pulse + 0.02f * noise.Next();
        out[i] = Hump(t, 0.0f, 0.12f, 0.3f) *
                 (creak.Step(x, 800.0f, 4.0f).band + 0.6f * squeal.Step(x, 1500.0f, 5.0f).band);
    }
    AddThump(out, 0.28f, 140.0f, 70.0f, 0.05f, 0.5f);
    constexpr std::array<float, 8> kSparkle{1568.0f, 1760.0f, 2093.0f, 2349.0f,
                                            2637.0f, 3136.0f, 3520.0f, 4186.0f};
    for (size_t n = 0; n < kSparkle.size(); ++n) {
        const float at = 0.32f + 0.065f * static_cast<float>(n) + 0.015f * noise.Next();
        AddBell(out, at, kSparkle[n], 0.12f, 0.35f - 0.025f * static_cast<float>(n));
    }
    return out;
}

// Landing: a soft thud of the tyres meeting the road.
Buffer Land() {
    Buffer out = Silence(0.25f);
    AddThump(out, 0.0f, 120.0f, 45.0f, 0.05f, 1.0f);
    Noise noise(0x1A4Du);
    LowPass scuff;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = TimeOf(i);
        out[i] += Envelope(t, 0.004f, 0.035f) * 1.2f * scuff.Step(noise.Next(), 500.0f);
    }
    return out;
}

// Short ramps at both ends so that no sound starts or stops with a click.
void FadeEdges(Buffer& b) {
    const size_t ramp = std::min(b.size() / 2, SampleAt(0.003f));
    for (size_t i = 0; i < ramp; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(ramp);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

std::vector<int16_t> ToPcm(const Buffer& b, float level) {
    float peak = 0;
    for (float s : b) peak = std::max(peak, std::abs(s));
    const float gain = peak > 0 ? level * AudioSynth::kPeak / peak : 0.0f;
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(std::lround(b[i] * gain), -32767L, 32767L));
    return pcm;
}

struct Recipe {
    std::string_view name;
    Buffer (*make)();
    float level;  // share of kPeak: how loud the sound plays against the others
};

constexpr std::array<Recipe, 14> kRecipes{{
    {"jet", Jet, 0.95f},
    {"perfect", Perfect, 0.8f},
    {"speedpad", SpeedPad, 0.8f},
    {"explosion", Explosion, 1.0f},
    {"punch", Punch, 0.9f},
    {"box", Box, 0.8f},
    {"cheer", Cheer, 0.7f},
    {"pickup", Pickup, 0.6f},
    {"click", Click, 0.45f},
    {"coin", Coin, 0.55f},
    {"whoosh", Whoosh, 0.6f},
    {"key", Key, 0.6f},
    {"chest", Chest, 0.75f},
    {"land", Land, 0.6f},
}};

constexpr std::array<std::string_view, kRecipes.size()> kNames = [] {
    std::array<std::string_view, kRecipes.size()> names{};
    for (size_t i = 0; i < kRecipes.size(); ++i) names[i] = kRecipes[i].name;
    return names;
}();

const Recipe* Find(std::string_view name) {
    const auto it =
        std::find_if(kRecipes.begin(), kRecipes.end(), [&](const Recipe& r) { return r.name == name; });
    return it == kRecipes.end() ? nullptr : &*it;
}

}  // namespace

std::span<const std::string_view> AudioSynth::OneShotNames() {
    return kNames;
}

bool AudioSynth::IsOneShot(std::string_view name) {
    return Find(name) != nullptr;
}

float AudioSynth::Level(std::string_view name) {
    const Recipe* r = Find(name);
    return r ? r->level : 0.0f;
}

std::vector<int16_t> AudioSynth::OneShot(std::string_view name) {
    const Recipe* r = Find(name);
    if (!r) return {};
    Buffer b = r->make();
    FadeEdges(b);
    return ToPcm(b, r->level);
}

}  // namespace fr
