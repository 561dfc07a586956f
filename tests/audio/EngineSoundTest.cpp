// The engine tone without a device: the two loops join without a click and differ in
// brightness, the mixer's glides follow speed and air, and a ride rendered the way the host
// plays it rises and brightens with speed, drops in the air and never steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/audio/AudioSynth.hpp"
#include "app/audio/EngineSynth.hpp"
#include "audio/SoundMeasure.hpp"
#include "engine/audio/EngineMixer.hpp"

namespace fr {
namespace {

using namespace measure;

const EngineSynth::Loops& Loops() {
    static const EngineSynth::Loops loops = EngineSynth::MakeLoops();
    return loops;
}

TEST(EngineSynthTest, LoopsJoinWithoutAJumpAndTheLoadLoopIsBrighter) {
    const auto& l = Loops();
    for (const std::vector<int16_t>* loop : {&l.idle, &l.load}) {
        EXPECT_NEAR(Seconds(*loop), EngineSynth::kLoopSeconds, 0.001);
        EXPECT_LE(Peak(*loop), AudioSynth::kPeak);
        EXPECT_GT(Rms(*loop), 2000);
        // The step across the seam is no bigger than the steps inside the loop.
        EXPECT_LE(std::abs(loop->front() - loop->back()), LargestStep(*loop));
    }
    EXPECT_EQ(l.idle.size(), l.load.size());
    EXPECT_GT(Brightness(l.load), Brightness(l.idle) * 1.6);
    EXPECT_GT(Rms(l.load), Rms(l.idle));
    const auto again = EngineSynth::MakeLoops();
    EXPECT_EQ(again.idle, l.idle);
    EXPECT_EQ(again.load, l.load);
}

EngineMixer Settled(float speed, bool airborne) {
    EngineMixer m;
    m.SetLoad(speed, airborne);
    m.Snap();
    return m;
}

TEST(EngineMixerTest, PitchLoadAndLevelFollowSpeedAndDropInTheAir) {
    float lastPitch = 0, lastLoad = 0, lastGain = 0;
    for (float speed : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        const EngineMixer ground = Settled(speed, false), air = Settled(speed, true);
        EXPECT_GT(ground.pitchScale(), lastPitch) << speed;
        EXPECT_GT(ground.load(), lastLoad) << speed;
        EXPECT_GT(ground.gain(), lastGain) << speed;
        lastPitch = ground.pitchScale(), lastLoad = ground.load(), lastGain = ground.gain();
        EXPECT_LT(air.pitchScale(), ground.pitchScale()) << speed;
        EXPECT_LT(air.load(), ground.load()) << speed;
        EXPECT_LT(air.gain(), ground.gain()) << speed;
        EXPECT_NEAR(ground.idleGain() + ground.loadGain(), ground.gain(), 1e-6f);
    }
    EXPECT_FLOAT_EQ(Settled(1.0f, false).pitchScale(), EngineMixer::kHighPitch);
    EXPECT_FLOAT_EQ(Settled(0.0f, false).pitchScale(), EngineMixer::kLowPitch);
}

TEST(EngineMixerTest, ValuesGlideQuickerUpThanDownAndBadInputIsHarmless) {
    EngineMixer m = Settled(0.0f, false);
    const float low = m.pitchScale();
    m.SetLoad(1.0f, false);
    m.Update(1.0f / 60.0f);
    // One frame moves part of the way, never the whole jump.
    EXPECT_GT(m.pitchScale(), low);
    EXPECT_LT(m.pitchScale(), EngineMixer::kHighPitch);
    for (int f = 0; f < 60; ++f) m.Update(1.0f / 60.0f);
    EXPECT_NEAR(m.pitchScale(), EngineMixer::kHighPitch, 1e-3f);
    // Taking off: the drop takes longer than the rise did.
    m.SetLoad(1.0f, true);
    m.Update(EngineMixer::kRiseSeconds);
    const float dropped =
        (EngineMixer::kHighPitch - m.pitchScale()) / (EngineMixer::kHighPitch * (1 - EngineMixer::kAirPitch));
    EXPECT_GT(dropped, 0.1f);
    EXPECT_LT(dropped, 0.5f);

    for (float bad : {std::nanf(""), -3.0f}) {
        m.SetLoad(bad, false);
        EXPECT_EQ(m.speed(), 0.0f) << bad;
    }
    m.SetLoad(7.0f, false);
    EXPECT_EQ(m.speed(), 1.0f);
    const float before = m.pitchScale();
    for (float bad : {-1.0f, 0.0f, std::nanf(""), INFINITY}) m.Update(bad);
    EXPECT_EQ(m.pitchScale(), before);
}

std::vector<int16_t> Ride(std::vector<EngineSynth::Frame> frames) {
    EngineMixer mixer;
    mixer.SetLoad(frames.front().speed01, frames.front().airborne);
    mixer.Snap();
    return EngineSynth::Render(Loops().idle, Loops().load, frames, 1.0f / 60.0f, 1.0f, mixer);
}

std::vector<int16_t> Steady(float speed, bool airborne) {
    return Ride(std::vector<EngineSynth::Frame>(60, EngineSynth::Frame{speed, airborne}));
}

// How many times a second the waveform rises through its middle: follows the played pitch.
double Crossings(const std::vector<int16_t>& pcm) {
    int n = 0;
    for (size_t i = 1; i < pcm.size(); ++i) n += pcm[i - 1] < 0 && pcm[i] >= 0;
    return n / Seconds(pcm);
}

TEST(EngineSynthTest, TheRiddenToneRisesWithSpeedAndDropsInTheAir) {
    const auto slow = Steady(0.1f, false), fast = Steady(1.0f, false), air = Steady(1.0f, true);
    EXPECT_GT(Brightness(fast), Brightness(slow) * 1.5);
    EXPECT_GT(Rms(fast), Rms(slow));
    EXPECT_LT(Brightness(air), Brightness(fast) / 1.5);
    EXPECT_LT(Rms(air), Rms(fast));
    // The note itself: the load loop's dominant cycles speed up with the pitch.
    const double low = Crossings(Ride(std::vector<EngineSynth::Frame>(60, {0.0f, false})));
    EXPECT_GT(Crossings(fast), low * 1.15);
    for (const auto* pcm : {&slow, &fast, &air}) EXPECT_LE(Peak(*pcm), AudioSynth::kPeak);
}

TEST(EngineSynthTest, ARideWithJumpsNeverClicks) {
    // Full throttle from a standstill, a jump, a hard landing, again: changes at frame rate must
    // not show up as steps larger than the steady tone's own.
    std::vector<EngineSynth::Frame> frames;
    for (int f = 0; f < 240; ++f) frames.push_back({f < 20 ? 0.0f : 1.0f, (f / 40) % 2 == 1});
    const auto ride = Ride(frames);
    EXPECT_LE(LargestStep(ride), LargestStep(Steady(1.0f, false)) * 1.1);
    EXPECT_LE(Peak(ride), AudioSynth::kPeak);
}

TEST(EngineSynthTest, RenderRefusesMismatchedLoops) {
    EngineMixer mixer;
    const std::vector<EngineSynth::Frame> frames(3, {0.5f, false});
    EXPECT_TRUE(EngineSynth::Render({}, Loops().load, frames, 1.0f / 60.0f, 1.0f, mixer).empty());
    EXPECT_TRUE(EngineSynth::Render(Loops().idle, std::span(Loops().load).first(10), frames, 1.0f / 60.0f,
                                    1.0f, mixer)
                    .empty());
    EXPECT_TRUE(EngineSynth::Render(Loops().idle, Loops().load, frames, 0.0f, 1.0f, mixer).empty());
}

}  // namespace
}  // namespace fr
