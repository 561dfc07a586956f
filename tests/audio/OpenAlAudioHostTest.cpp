// The OpenAL host without a sound card: it must accept every call, stay silent and keep the
// switches, whether it was told to stay off or OpenAL has only a null output.
#include "app/audio/OpenAlAudioHost.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/audio/AudioSynth.hpp"

namespace fr {
namespace {

int CountLines(const Log& log, const std::string& fragment) {
    int n = 0;
    for (const std::string& line : log.Captured()) n += line.find(fragment) != std::string::npos;
    return n;
}

void PlayARace(OpenAlAudioHost& host) {
    host.SetEngineRunning(true);
    for (int frame = 0; frame < 120; ++frame) {
        host.SetEnginePitch(0.2f + frame * 0.01f);
        for (std::string_view name : AudioSynth::OneShotNames()) host.PlayOneShot(name);
    }
    host.SetEnginePitch(0.0f);
    host.SetEnginePitch(std::numeric_limits<float>::quiet_NaN());
    host.SetEnginePitch(1e9f);
    host.SetSoundEnabled(false);
    host.PlayOneShot("explosion");
    host.SetSoundEnabled(true);
    host.SetMusicEnabled(false);
    host.SetEngineRunning(false);
    host.PlayOneShot("horn");
    host.PlayOneShot("horn");
}

TEST(OpenAlAudioHostTest, SilentHostAcceptsEveryCall) {
    Log log;
    log.SetCapture(true);
    OpenAlAudioHost host(log, AudioOutput::none);
    EXPECT_FALSE(host.HasDevice());
    PlayARace(host);
    EXPECT_TRUE(host.soundEnabled());
    EXPECT_FALSE(host.musicEnabled());
    EXPECT_EQ(CountLines(log, "Unknown sound \"horn\""), 1);
}

TEST(OpenAlAudioHostTest, NullOutputDevicePlaysEverything) {
    // OpenAL's null output mixes without a sound card. The host works the same if the library
    // ignores the choice and finds no device at all.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    Log log;
    log.SetCapture(true);
    {
        OpenAlAudioHost host(log);
        PlayARace(host);
        EXPECT_FLOAT_EQ(host.enginePitch(), OpenAlAudioHost::kMaxPitch);
        OpenAlAudioHost second(log);  // two Games in one process each keep their own context
        second.PlayOneShot("pickup");
        host.PlayOneShot("cheer");
    }
    ::unsetenv("ALSOFT_DRIVERS");
    EXPECT_EQ(CountLines(log, "Unknown sound \"horn\""), 1);
    EXPECT_LE(CountLines(log, "No audio device"), 2);
    EXPECT_EQ(CountLines(log, "refused"), 0);
}

TEST(OpenAlAudioHostTest, PitchIsClampedToWhatOpenAlAccepts) {
    struct Case {
        float in, out;
    } cases[] = {
        {1.0f, 1.0f},
        {0.2f, 0.2f},
        {0.0f, OpenAlAudioHost::kMinPitch},
        {-1.0f, OpenAlAudioHost::kMinPitch},
        {100.0f, OpenAlAudioHost::kMaxPitch},
        {std::numeric_limits<float>::infinity(), OpenAlAudioHost::kMaxPitch},
        {std::numeric_limits<float>::quiet_NaN(), OpenAlAudioHost::kMinPitch},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(OpenAlAudioHost::ClampPitch(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace fr
