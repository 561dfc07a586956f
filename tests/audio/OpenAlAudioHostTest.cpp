// The OpenAL host without a sound card: it must accept every call, stay silent and keep the
// switches, whether it was told to stay off or OpenAL has only a null output.
#include "app/audio/OpenAlAudioHost.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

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
        host.SetEngineLoad(frame / 100.0f, frame % 50 > 30);
        host.Update(1.0f / 60.0f);
        for (std::string_view name : AudioSynth::OneShotNames()) host.PlayOneShot(name);
    }
    host.SetEngineLoad(std::numeric_limits<float>::quiet_NaN(), false);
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
    EXPECT_FALSE(host.SoundsReady());
    EXPECT_TRUE(host.soundEnabled());
    EXPECT_FALSE(host.musicEnabled());
    EXPECT_EQ(CountLines(log, "Unknown sound \"horn\""), 1);
}

// Frames until the device is open and, if there is one, every sound is uploaded; a stuck worker
// fails the test instead of hanging it.
bool WaitForSounds(OpenAlAudioHost& host) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((host.Opening() || (host.HasDevice() && !host.SoundsReady())) &&
           std::chrono::steady_clock::now() < deadline) {
        host.Update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !host.Opening() && (!host.HasDevice() || host.SoundsReady());
}

TEST(OpenAlAudioHostTest, NullOutputDevicePlaysEverything) {
    // OpenAL's null output mixes without a sound card. The host works the same if the library
    // ignores the choice and finds no device at all.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    Log log;
    log.SetCapture(true);
    {
        OpenAlAudioHost host(log);
        ASSERT_TRUE(WaitForSounds(host));
        PlayARace(host);
        EXPECT_FLOAT_EQ(host.enginePitch(), OpenAlAudioHost::kMaxPitch);
        OpenAlAudioHost second(log);  // two Games in one process each keep their own context
        ASSERT_TRUE(WaitForSounds(second));
        second.PlayOneShot("pickup");
        host.PlayOneShot("cheer");
    }
    ::unsetenv("ALSOFT_DRIVERS");
    EXPECT_EQ(CountLines(log, "Unknown sound \"horn\""), 1);
    EXPECT_LE(CountLines(log, "No audio device"), 2);
    EXPECT_EQ(CountLines(log, "refused"), 0);
}

TEST(OpenAlAudioHostTest, SoundsArriveFromTheWorkerAndTheEngineFollowsTheLoad) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    Log log;
    log.SetCapture(true);
    {
        OpenAlAudioHost host(log);
        // Sounds asked for before they are made are skipped, not queued or reported.
        host.SetEngineRunning(true);
        for (std::string_view name : AudioSynth::OneShotNames()) host.PlayOneShot(name);
        ASSERT_TRUE(WaitForSounds(host));
        for (std::string_view name : AudioSynth::OneShotNames()) host.PlayOneShot(name);
        host.SetEnginePitch(1.0f);
        host.SetEngineLoad(1.0f, false);
        for (int f = 0; f < 60; ++f) host.Update(1.0f / 60.0f);
        const float ground = host.enginePlayedPitch();
        EXPECT_NEAR(ground, EngineMixer::kHighPitch, 1e-3f);
        host.SetEngineLoad(1.0f, true);
        for (int f = 0; f < 120; ++f) host.Update(1.0f / 60.0f);
        EXPECT_LT(host.enginePlayedPitch(), ground);
        EXPECT_LT(host.engine().loadGain(), EngineMixer::kAirLoad + 0.01f);
        EXPECT_FLOAT_EQ(host.enginePitch(), 1.0f);  // the rider's own pitch is kept as given
    }
    ::unsetenv("ALSOFT_DRIVERS");
    EXPECT_EQ(CountLines(log, "Unknown sound"), 0);
    EXPECT_EQ(CountLines(log, "refused"), 0);
}

TEST(OpenAlAudioHostTest, ClosingWhileSoundsAreStillComingJoinsTheWorker) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    Log log;
    // Gone while the device opens, right after it opened, and with some sounds uploaded.
    for (int frames : {0, 1, 3}) {
        OpenAlAudioHost host(log);
        for (int f = 0; f < frames; ++f) {
            host.Update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::unsetenv("ALSOFT_DRIVERS");
}

TEST(OpenAlAudioHostTest, WithoutADeviceItSaysSoOnceAndStaysSilent) {
    // OpenAL reads its choice of outputs once per process: after another test opened the null
    // output, this one may find it again, and then must not complain at all.
    ::setenv("ALSOFT_DRIVERS", "no-such-output", 1);
    Log log;
    log.SetCapture(true);
    bool device = false;
    {
        OpenAlAudioHost host(log);
        ASSERT_TRUE(WaitForSounds(host));
        device = host.HasDevice();
        EXPECT_EQ(host.SoundsReady(), device);
        PlayARace(host);
    }
    ::unsetenv("ALSOFT_DRIVERS");
    EXPECT_EQ(CountLines(log, "No audio device"), device ? 0 : 1);
    EXPECT_EQ(CountLines(log, "refused"), 0);
}

TEST(OpenAlAudioHostTest, TheRecordingHostKeepsTheLastEngineLoad) {
    RecordingAudioHost host;
    EXPECT_EQ(host.engineSpeed(), 0.0f);
    EXPECT_FALSE(host.engineAirborne());
    AudioHost& any = host;
    any.SetEngineLoad(0.7f, true);
    EXPECT_FLOAT_EQ(host.engineSpeed(), 0.7f);
    EXPECT_TRUE(host.engineAirborne());
    any.SetEngineLoad(0.2f, false);
    EXPECT_FLOAT_EQ(host.engineSpeed(), 0.2f);
    EXPECT_FALSE(host.engineAirborne());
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
