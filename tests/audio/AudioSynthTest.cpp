// The synthesised sounds, checked without an audio device: sensible lengths, never clipped,
// audible, the same on every start.
#include "app/audio/AudioSynth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fr {
namespace {

constexpr double kRate = AudioSynth::kSampleRate;

struct Stats {
    int peak = 0;
    double rms = 0;
};

Stats Measure(const std::vector<int16_t>& pcm) {
    Stats s;
    double sum = 0;
    for (int16_t v : pcm) {
        s.peak = std::max(s.peak, std::abs(static_cast<int>(v)));
        sum += static_cast<double>(v) * v;
    }
    s.rms = pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
    return s;
}

TEST(AudioSynthTest, OneShotsAreShortAudibleUnclippedAndRepeatable) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"jet", 0.3, 1.0},   {"perfect", 0.3, 0.8}, {"speedpad", 0.2, 0.6}, {"explosion", 0.6, 1.5},
        {"punch", 0.1, 0.3}, {"box", 0.15, 0.4},    {"cheer", 0.8, 2.0},    {"pickup", 0.1, 0.3},
        {"click", 0.03, 0.1},
    };
    ASSERT_EQ(AudioSynth::OneShotNames().size(), std::size(cases));
    for (const Case& c : cases) {
        ASSERT_TRUE(AudioSynth::IsOneShot(c.name)) << c.name;
        const auto pcm = AudioSynth::OneShot(c.name);
        const double seconds = pcm.size() / kRate;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
        const Stats s = Measure(pcm);
        EXPECT_LE(s.peak, 32767) << c.name;
        EXPECT_GT(s.peak, 10000) << c.name;
        EXPECT_GT(s.rms, 500) << c.name;
        // Starts and ends quietly: no click at either edge.
        EXPECT_LT(std::abs(pcm.front()), 200) << c.name;
        EXPECT_LT(std::abs(pcm.back()), 200) << c.name;
        EXPECT_EQ(AudioSynth::OneShot(c.name), pcm) << c.name;
    }
}

TEST(AudioSynthTest, SoundsDifferFromEachOther) {
    const auto names = AudioSynth::OneShotNames();
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
            EXPECT_NE(AudioSynth::OneShot(names[a]), AudioSynth::OneShot(names[b])) << names[a] << names[b];
}

TEST(AudioSynthTest, UnknownNamesGiveNothing) {
    for (const char* name : {"", "Jet", "horn", "jet "}) {
        EXPECT_FALSE(AudioSynth::IsOneShot(name)) << name;
        EXPECT_TRUE(AudioSynth::OneShot(name).empty()) << name;
    }
}

TEST(AudioSynthTest, EngineLoopJoinsWithoutAJump) {
    const auto pcm = AudioSynth::EngineLoop();
    EXPECT_NEAR(pcm.size() / kRate, 0.5, 0.01);
    const Stats s = Measure(pcm);
    EXPECT_LE(s.peak, 32767);
    EXPECT_GT(s.rms, 2000);
    // The step across the seam is no bigger than the steps inside the loop.
    int largestStep = 0;
    for (size_t i = 1; i < pcm.size(); ++i)
        largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 1]));
    EXPECT_LE(std::abs(pcm.front() - pcm.back()), largestStep);
    EXPECT_EQ(AudioSynth::EngineLoop(), pcm);
}

}  // namespace
}  // namespace fr
