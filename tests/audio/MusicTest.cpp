// The music: two synthesised loops that repeat without a seam and stay under the effects, the
// crossfade between them, and the music switch that silences them, with and without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/audio/AudioSynth.hpp"
#include "app/audio/MusicSynth.hpp"
#include "app/audio/OpenAlAudioHost.hpp"
#include "engine/audio/MusicMixer.hpp"

namespace fr {
namespace {

int Peak(const std::vector<int16_t>& pcm) {
    int peak = 0;
    for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// The largest step between neighbouring samples inside the loop.
int LargestStep(const std::vector<int16_t>& pcm) {
    int largest = 0;
    for (size_t i = 1; i < pcm.size(); ++i) largest = std::max(largest, std::abs(pcm[i] - pcm[i - 1]));
    return largest;
}

TEST(MusicSynthTest, EachTrackIsAFewSecondsLoopingQuietlyUnderTheEffects) {
    ASSERT_EQ(MusicSynth::TrackNames().size(), MusicMixer::kTracks.size());
    for (std::string_view name : MusicMixer::kTracks) {
        ASSERT_TRUE(MusicSynth::IsTrack(name)) << name;
        const auto pcm = MusicSynth::Track(name);
        const double seconds = static_cast<double>(pcm.size()) / MusicSynth::kSampleRate;
        EXPECT_GE(seconds, 3.0) << name;
        EXPECT_LE(seconds, 12.0) << name;
        EXPECT_EQ(Peak(pcm), MusicSynth::kPeak) << name;
        EXPECT_LT(MusicSynth::kPeak, AudioSynth::kPeak / 2);
        // The loop ends where it starts: the step from the last sample back to the first is no
        // larger than the music's own steps (a seam would click).
        const int seam = std::abs(pcm.front() - pcm.back());
        EXPECT_LE(seam, LargestStep(pcm)) << name;
        EXPECT_LT(seam, MusicSynth::kPeak / 10) << name;
        // Not silence stretches: sound in every quarter.
        for (size_t q = 0; q < 4; ++q) {
            const std::vector<int16_t> part(pcm.begin() + static_cast<long>(q * pcm.size() / 4),
                                            pcm.begin() + static_cast<long>((q + 1) * pcm.size() / 4));
            EXPECT_GT(Peak(part), MusicSynth::kPeak / 4) << name << " quarter " << q;
        }
        EXPECT_EQ(MusicSynth::Track(name), pcm) << name;
    }
    EXPECT_NE(MusicSynth::Track("menu"), MusicSynth::Track("race"));
    EXPECT_TRUE(MusicSynth::Track("disco").empty());
}

TEST(MusicMixerTest, TheNewTrackFadesInAsTheOldFadesOut) {
    MusicMixer mixer;
    EXPECT_EQ(mixer.Level("menu"), 0.0f);
    ASSERT_TRUE(mixer.Play("menu"));
    mixer.Update(MusicMixer::kFadeSeconds * 2);
    EXPECT_EQ(mixer.Level("menu"), 1.0f);
    EXPECT_TRUE(mixer.settled());

    ASSERT_TRUE(mixer.Play("race"));
    mixer.Update(MusicMixer::kFadeSeconds / 2);
    EXPECT_NEAR(mixer.Level("menu"), 0.5f, 1e-5f);
    EXPECT_NEAR(mixer.Level("race"), 0.5f, 1e-5f);
    EXPECT_FALSE(mixer.settled());
    // Bad steps change nothing; unknown names are refused and keep the track.
    mixer.Update(-1.0f);
    mixer.Update(std::nanf(""));
    EXPECT_NEAR(mixer.Level("race"), 0.5f, 1e-5f);
    EXPECT_FALSE(mixer.Play("disco"));
    EXPECT_EQ(mixer.track(), "race");
    EXPECT_EQ(mixer.Level("disco"), 0.0f);

    // The switch silences at once and keeps the place in the fade.
    mixer.SetEnabled(false);
    EXPECT_EQ(mixer.Level("menu"), 0.0f);
    EXPECT_EQ(mixer.Level("race"), 0.0f);
    mixer.Update(MusicMixer::kFadeSeconds);
    mixer.SetEnabled(true);
    EXPECT_EQ(mixer.Level("race"), 1.0f);
    EXPECT_EQ(mixer.Level("menu"), 0.0f);

    ASSERT_TRUE(mixer.Play(""));
    mixer.Update(MusicMixer::kFadeSeconds);
    EXPECT_EQ(mixer.Level("race"), 0.0f);
    EXPECT_TRUE(mixer.settled());
}

TEST(MusicHostTest, TheOpenAlHostCrossfadesAndTheSwitchSilencesIt) {
    // The same with the null output (mixing without a sound card) and without any device.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    for (AudioOutput output : {AudioOutput::defaultDevice, AudioOutput::none}) {
        Log log;
        log.SetCapture(true);
        OpenAlAudioHost host(log, output);
        host.PlayMusic("menu");
        host.Update(MusicMixer::kFadeSeconds);
        EXPECT_EQ(host.music(), "menu");
        EXPECT_EQ(host.musicLevel("menu"), 1.0f);
        host.PlayMusic("race");
        host.Update(MusicMixer::kFadeSeconds / 4);
        EXPECT_GT(host.musicLevel("menu"), 0.0f);
        EXPECT_GT(host.musicLevel("race"), 0.0f);
        host.SetMusicEnabled(false);
        EXPECT_EQ(host.musicLevel("menu"), 0.0f);
        EXPECT_EQ(host.musicLevel("race"), 0.0f);
        host.Update(MusicMixer::kFadeSeconds);
        host.SetMusicEnabled(true);
        EXPECT_EQ(host.musicLevel("race"), 1.0f);
        host.PlayMusic("disco");
        host.PlayMusic("disco");
        EXPECT_EQ(host.music(), "race");
        int unknown = 0;
        for (const std::string& line : log.Captured())
            unknown += line.find("Unknown music") != std::string::npos;
        EXPECT_EQ(unknown, 1);
    }
    ::unsetenv("ALSOFT_DRIVERS");
}

}  // namespace
}  // namespace fr
