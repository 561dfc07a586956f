// The synthesised one-shots, checked without an audio device: sensible lengths, never clipped,
// audible, quiet at the edges, the same on every start, and each one its own sound.
#include "app/audio/AudioSynth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "audio/SoundMeasure.hpp"

namespace fr {
namespace {

using namespace measure;

TEST(AudioSynthTest, OneShotsAreShortAudibleUnclippedAndRepeatable) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"jet", 0.5, 1.0},    {"perfect", 0.5, 1.0}, {"speedpad", 0.2, 0.6}, {"explosion", 0.8, 1.6},
        {"punch", 0.1, 0.3},  {"box", 0.15, 0.4},    {"cheer", 0.8, 2.0},    {"pickup", 0.1, 0.3},
        {"click", 0.03, 0.1}, {"coin", 0.15, 0.4},   {"whoosh", 0.3, 0.7},   {"key", 0.3, 0.7},
        {"chest", 0.6, 1.3},  {"land", 0.1, 0.35},
    };
    ASSERT_EQ(AudioSynth::OneShotNames().size(), std::size(cases));
    for (const Case& c : cases) {
        ASSERT_TRUE(AudioSynth::IsOneShot(c.name)) << c.name;
        const auto pcm = AudioSynth::OneShot(c.name);
        EXPECT_GE(Seconds(pcm), c.minSeconds) << c.name;
        EXPECT_LE(Seconds(pcm), c.maxSeconds) << c.name;
        // Peaks at its own level, under the shared ceiling that leaves room for other voices.
        const float level = AudioSynth::Level(c.name);
        EXPECT_GE(level, 0.3f) << c.name;
        EXPECT_LE(level, 1.0f) << c.name;
        EXPECT_NEAR(Peak(pcm), level * AudioSynth::kPeak, 1.0) << c.name;
        // Sound all through, not a lone spike.
        EXPECT_GT(Rms(pcm), Peak(pcm) / 15.0) << c.name;
        // Starts and ends quietly: no click at either edge.
        EXPECT_LT(std::abs(pcm.front()), 200) << c.name;
        EXPECT_LT(std::abs(pcm.back()), 200) << c.name;
        EXPECT_EQ(AudioSynth::OneShot(c.name), pcm) << c.name;
    }
}

// Brightness, length and where the energy sits: two sounds a player could mistake for each
// other would be close in all three.
struct Shape {
    double brightness, seconds, centre;
};

Shape ShapeOf(std::string_view name) {
    const auto pcm = AudioSynth::OneShot(name);
    return {Brightness(pcm), Seconds(pcm), EnergyCentre(pcm)};
}

TEST(AudioSynthTest, EverySoundIsDistinct) {
    std::map<std::string_view, Shape> shapes;
    for (std::string_view name : AudioSynth::OneShotNames()) shapes[name] = ShapeOf(name);
    for (auto a = shapes.begin(); a != shapes.end(); ++a)
        for (auto b = std::next(a); b != shapes.end(); ++b) {
            const double bright = std::abs(std::log(a->second.brightness / b->second.brightness));
            const double length = std::abs(std::log(a->second.seconds / b->second.seconds));
            const double centre =
                std::abs(a->second.centre - b->second.centre) / std::max(a->second.centre, b->second.centre);
            EXPECT_GT(std::max({bright, length, centre}), 0.25) << a->first << " and " << b->first;
        }
}

TEST(AudioSynthTest, SoundsHaveTheirCharacter) {
    // Thuds are low, chimes and jingles are high; a coin is brighter than a plain pickup.
    for (const char* low : {"land", "punch"}) EXPECT_LT(ShapeOf(low).brightness, 900) << low;
    for (const char* high : {"coin", "perfect", "key", "whoosh"})
        EXPECT_GT(ShapeOf(high).brightness, 1500) << high;
    EXPECT_GT(ShapeOf("coin").brightness, ShapeOf("pickup").brightness * 1.2);
    // The crash carries a low boom under its noise.
    const auto crash = AudioSynth::OneShot("explosion");
    EXPECT_LT(Brightness(Part(crash, 0.3, 0.8)), Brightness(Part(crash, 0.0, 0.05)));
    // The chime and the whoosh rise; the chest's sparkle comes after its lid.
    const auto chime = AudioSynth::OneShot("perfect");
    EXPECT_GT(Brightness(Part(chime, 0.22, 0.4)), Brightness(Part(chime, 0.0, 0.06)) * 1.3);
    const auto whoosh = AudioSynth::OneShot("whoosh");
    EXPECT_GT(Brightness(Part(whoosh, 0.17, 0.23)), Brightness(Part(whoosh, 0.02, 0.08)) * 1.5);
    EXPECT_GT(Brightness(Part(whoosh, 0.17, 0.23)), Brightness(Part(whoosh, 0.42, 0.48)) * 1.5);
    const auto chest = AudioSynth::OneShot("chest");
    EXPECT_GT(Brightness(Part(chest, 0.4, 0.9)), Brightness(Part(chest, 0.0, 0.25)) * 1.5);
    // Short sounds are short: a tick is over almost at once; a crash keeps rumbling.
    EXPECT_LT(ShapeOf("click").centre, 0.02);
    EXPECT_GT(ShapeOf("explosion").centre, ShapeOf("punch").centre * 3);
}

TEST(AudioSynthTest, UnknownNamesGiveNothing) {
    for (const char* name : {"", "Jet", "horn", "jet ", "engine"}) {
        EXPECT_FALSE(AudioSynth::IsOneShot(name)) << name;
        EXPECT_TRUE(AudioSynth::OneShot(name).empty()) << name;
        EXPECT_EQ(AudioSynth::Level(name), 0.0f) << name;
    }
}

}  // namespace
}  // namespace fr
