/*
 * Checks the easing curves, the tweens that move values along them, and the sequences that place
 * tweens on a common timeline. Tests create tweens through a manager under an owner, advance the
 * manager by chosen amounts of time, and compare the target with a value worked out by hand.
 * Nothing moves between calls to Advance, which takes the scaled time first and the real time
 * second. Callbacks and setters run inside Advance, so several tests destroy owners, create tweens
 * or throw at that point to see that the other tweens are left in order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/scene/Node.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/NodeTweens.hpp"
#include "engine/tween/TweenHandle.hpp"
#include "engine/tween/TweenManager.hpp"

namespace fr {

namespace {

// One point on a curve: t is the fraction of time passed and expected the fraction of the distance
// covered. The Back curves leave the range 0 to 1 on purpose.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseSamples : public ::testing::TestWithParam<EaseCase> {};

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() { log.SetCapture(true); }
    // Advances in 1/60 s frames, the way the game loop does.
    void Frames(int count, float timeScale = 1.0f) {
        // Only the first argument is scaled, so a scale of 0 freezes ordinary tweens while those
        // on real time go on.
        for (int i = 0; i < count; ++i) tweens.Advance(Clock60 * timeScale, Clock60);
    }

    static constexpr float Clock60 = 1.0f / 60.0f;
    Log log;
    // Keeps a pointer to the log, which must therefore be declared first and outlive it.
    TweenManager tweens{&log};
    Owner owner;
};

}  // namespace

TEST_P(EaseSamples, MatchTheStandardCurves) {
    const EaseCase c = GetParam();
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Easing::Name(c.ease) << " at " << c.t;
}

// In and Out forms mirror each other, so their values at 0.5 add up to 1, as with -0.0876975 and
// 1.0876975. InOut forms are sampled in both halves because each half has its own formula:
// InOutQuad gives 2 * 0.25 * 0.25 = 0.125 at 0.25 and 1 - 0.125 = 0.875 at 0.75.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseSamples,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InSine, 0.5f, 0.29289322f},
                      EaseCase{Ease::OutSine, 0.5f, 0.70710678f},
                      EaseCase{Ease::InOutSine, 0.25f, 0.14644661f},
                      EaseCase{Ease::InOutSine, 0.75f, 0.85355339f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
                      EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::InOutBack, 0.25f, -0.0996818f},
                      EaseCase{Ease::InOutBack, 0.75f, 1.0996818f}));

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease ease : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                      Ease::InOutQuad, Ease::InBack, Ease::OutBack, Ease::InOutBack}) {
        EXPECT_NEAR(Easing::Evaluate(ease, 0.0f), 0.0f, 1e-6f) << Easing::Name(ease);
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f), 1.0f, 1e-6f) << Easing::Name(ease);
        // Name and Parse must stay inverse to each other, so a new curve needs an entry in both.
        // An unknown name gives an empty optional, not a default curve.
        EXPECT_EQ(Easing::Parse(Easing::Name(ease)), ease);
    }
    EXPECT_FALSE(Easing::Parse("Bounce").has_value());
}

TEST(Easing, BackEasesOvershootByTheirConstant) {
    float peak = 0, dip = 0, strongPeak = 0;
    // The extremes are found by sampling 1001 points, hence the loose tolerance of 0.001. The
    // optional third argument replaces the overshoot constant; a larger one must push the peak
    // higher.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        peak = std::max(peak, Easing::Evaluate(Ease::OutBack, t));
        dip = std::min(dip, Easing::Evaluate(Ease::InBack, t));
        strongPeak = std::max(strongPeak, Easing::Evaluate(Ease::OutBack, t, 6.0f));
    }
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);  // the classic 10% overshoot
    EXPECT_NEAR(dip, -0.0998f, 1e-3f);
    EXPECT_GT(strongPeak, 1.4f);
}

TEST_F(TweenTest, FloatTweenReachesItsEndOnTheLastFrameAndCompletesOnce) {
    float value = 0;
    int completed = 0, updates = 0;
    // 0.3 s is 18 frames, so nine frames of the linear curve give half of 10.
    tweens.To(owner, value, 10.0f, 0.3f).SetEase(Ease::Linear).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completed;
    });
    Frames(9);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    Frames(8);
    EXPECT_LT(value, 10.0f);
    Frames(1);  // 18th frame: 0.3 s
    // Compared exactly: the last frame has to write the end value itself, since eighteen float
    // additions of 1/60 need not add up to 0.3.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 18);
    Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0;
    tweens.To(owner, value, 1.0f, 1.0f);
    // Half time on OutQuad gives 1 - 0.5 * 0.5 = 0.75; a linear default would give 0.5.
    tweens.Advance(0.5f, 0.5f);
    EXPECT_NEAR(value, 0.75f, 1e-5f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEndsUnlessGiven) {
    float read = 0, given = 5;
    // Without From the start is read when the delay is over, so a change made during the delay
    // becomes the new start.
    tweens.To(owner, read, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    tweens.To(owner, given, 10.0f, 1.0f).From(0.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    EXPECT_EQ(given, 0.0f);  // shown at once, before the delay
    tweens.Advance(0.25f, 0.25f);
    EXPECT_EQ(read, 0.0f);
    read = 2;  // someone moves it during the delay
    // 1.0 s in all, less the 0.5 s delay, is half the duration. One tween goes from 2 to 10 and
    // stands at 6, the other from 0 to 10 and stands at 5.
    tweens.Advance(0.75f, 0.75f);
    EXPECT_NEAR(read, 2.0f + 8.0f * 0.5f, 1e-5f);
    EXPECT_NEAR(given, 5.0f, 1e-5f);
}

TEST_F(TweenTest, BackEaseOvershootsTheEndValue) {
    float scale = 0;
    tweens.To(owner, scale, 1.0f, 1.0f).SetEase(Ease::OutBack);
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        tweens.Advance(Clock60, Clock60);
        // The peak is taken frame by frame because the overshoot happens midway; the final value
        // must still be exactly 1.
        peak = std::max(peak, scale);
    }
    EXPECT_GT(peak, 1.09f);
    EXPECT_EQ(scale, 1.0f);
}

TEST_F(TweenTest, YoyoPlaysOddLoopsBackwards) {
    float value = 0;
    int completed = 0;
    tweens.To(owner, value, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completed;
    });
    tweens.Advance(0.5f, 0.5f);
    EXPECT_NEAR(value, 0.25f, 1e-5f);
    // The second loop runs the same curve with time reversed: 0.25 s into it the curve is read at
    // 0.75, and 0.75 squared is 0.5625.
    tweens.Advance(0.75f, 0.75f);  // 1.25 s: a quarter of the way back on the mirrored curve
    EXPECT_NEAR(value, 0.5625f, 1e-5f);
    tweens.Advance(0.75f, 0.75f);
    EXPECT_EQ(value, 0.0f);  // an even number of yoyo loops ends where it began
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RestartLoopsAndInfiniteLoops) {
    float restart = 0, forever = 0;
    tweens.To(owner, restart, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3);
    TweenHandle breathing =
        tweens.To(owner, forever, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // 1.25 s is 0.25 into the second loop. The restarting tween reads 0.25; the yoyo one is on its
    // way back at 0.75.
    tweens.Advance(1.25f, 1.25f);
    EXPECT_NEAR(restart, 0.25f, 1e-5f);
    EXPECT_NEAR(forever, 0.75f, 1e-5f);
    // 3.25 s is past all three loops, so the restarting tween rests on its end value and does not
    // wrap round to 0.25.
    tweens.Advance(2.0f, 2.0f);
    EXPECT_EQ(restart, 1.0f);
    // Another 100 s must not finish a tween with a loop count of -1.
    for (int i = 0; i < 1000; ++i) tweens.Advance(0.1f, 0.1f);
    EXPECT_TRUE(breathing.IsActive());
    breathing.Pause();
    const float paused = forever;
    tweens.Advance(0.3f, 0.3f);
    EXPECT_EQ(forever, paused);
    // Killing with true completes the tween even while it is paused and endless, which puts the
    // target on its end value of 1.
    breathing.Kill(true);
    EXPECT_EQ(forever, 1.0f);
    EXPECT_FALSE(breathing.IsActive());
    // The handle reports inactive at once; the count and the pointer are checked after one more
    // Advance.
    tweens.Advance(0.1f, 0.1f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(breathing.get(), nullptr);  // freed; the handle is harmless
    breathing.Kill();
}

TEST_F(TweenTest, KillWithoutCompleteLeavesTheValueAndSkipsOnComplete) {
    float value = 0;
    bool completed = false;
    TweenHandle handle =
        tweens.To(owner, value, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    tweens.Advance(0.5f, 0.5f);
    handle.Kill();
    // Time enough to finish, so a tween that was still alive would show up as a value of 1 and a
    // completion.
    tweens.Advance(1.0f, 1.0f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, IndependentTweensUseRealTime) {
    float scaled = 0, independent = 0;
    tweens.To(owner, scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.To(owner, independent, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    // 30 frames are 0.5 s of real time and none of scaled time. The next 30 at half scale add 0.25
    // s to the scaled tween.
    Frames(30, 0.0f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(independent, 0.5f, 1e-4f);
    Frames(30, 0.5f);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
}

TEST_F(TweenTest, DeadOwnerStopsItsTweensWithoutTouchingTheTarget) {
    auto page = std::make_unique<Owner>();
    float value = 0;
    bool setAfterDeath = false;
    bool dead = false;
    tweens.To<float>(
        *page, [&] { return value; },
        [&](float v) {
            // Still writes the value but also remembers whether it was called after the owner's
            // death. The first Advance runs it with dead false, which does not trip the flag.
            value = v;
            setAfterDeath = setAfterDeath || dead;
        },
        1.0f, 1.0f);
    tweens.Advance(0.25f, 0.25f);
    page.reset();
    dead = true;
    tweens.Advance(0.25f, 0.25f);
    EXPECT_FALSE(setAfterDeath);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    float stopped = 0;
    tweens.To(owner, stopped, 1.0f, 1.0f);
    // Stopped before its first step, so the target must never leave 0.
    owner.StopAll();
    tweens.Advance(0.5f, 0.5f);
    EXPECT_EQ(stopped, 0.0f);
}

TEST_F(TweenTest, OwnerDestroyedInItsOwnCallback) {
    auto page = std::make_unique<Owner>();
    float value = 0, other = 0;
    // Finishes within the 0.5 s step below and destroys the page while the manager is still going
    // through its tweens. Start and end are both 0 because only the callback matters here.
    tweens.To(*page, value, 0.0f, 0.3f).OnComplete([&] { page.reset(); });
    tweens.To(*page, other, 1.0f, 1.0f);
    tweens.Advance(0.5f, 0.5f);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(other, 0.0f);  // the later tween of the same page is never stepped after the page died
}

TEST_F(TweenTest, TweenCreatedInACallbackStartsNextFrame) {
    float first = 0, second = 0;
    // A duration of zero finishes on the first Advance and still writes the end value before
    // completing.
    tweens.To(owner, first, 1.0f, 0.0f).OnComplete([&] {
        tweens.To(owner, second, 1.0f, 1.0f).SetEase(Ease::Linear);
    });
    tweens.Advance(0.5f, 0.5f);
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(second, 0.0f);
    // The new tween gets none of the time of the frame that created it, so this half second brings
    // it to 0.5 and not to 1.
    tweens.Advance(0.5f, 0.5f);
    EXPECT_NEAR(second, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ThrowingSetterIsLoggedAndKillsOnlyThatTween) {
    float fine = 0;
    // The setter throws on its first step. The exception must stay inside Advance, so that the
    // tween after it still moves and remains the only active one.
    tweens.To<float>(
        owner, [] { return 0.0f; }, [](float) { throw std::runtime_error("widget gone"); }, 1.0f, 1.0f);
    tweens.To(owner, fine, 1.0f, 1.0f);
    tweens.Advance(0.5f, 0.5f);
    EXPECT_TRUE(log.Contains("widget gone"));
    EXPECT_GT(fine, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, VectorColourAndRotationTweens) {
    Vec2 size{0, 0};
    Vec3 pos{0, 0, 0};
    Color tint = Color::clear;
    Quat turn = Quat::Identity();
    tweens.To(owner, size, Vec2{2, 4}, 1.0f).SetEase(Ease::Linear);
    tweens.To(owner, pos, Vec3{2, 4, 6}, 1.0f).SetEase(Ease::Linear);
    tweens.To(owner, tint, Color::white, 1.0f).SetEase(Ease::Linear);
    // Rotations are interpolated as an angle, so half time means 45 degrees. They are compared
    // approximately, while the vectors come out exact at one half.
    tweens.To(owner, turn, Quat::AngleAxis(90, Vec3::up), 1.0f).SetEase(Ease::Linear);
    tweens.Advance(0.5f, 0.5f);
    EXPECT_EQ(size, (Vec2{1, 2}));
    EXPECT_EQ(pos, (Vec3{1, 2, 3}));
    EXPECT_NEAR(tint.a, 0.5f, 1e-6f);
    EXPECT_TRUE(Quat::Approximately(turn, Quat::AngleAxis(45, Vec3::up)));
    tweens.Advance(0.5f, 0.5f);
    EXPECT_EQ(pos, (Vec3{2, 4, 6}));
    EXPECT_EQ(tint, Color::white);
    EXPECT_TRUE(Quat::Approximately(turn, Quat::AngleAxis(90, Vec3::up)));
}

TEST_F(TweenTest, SequencePlacesAppendJoinInsertIntervalAndCallbacks) {
    float x = 0, y = 0, z = 0;
    std::vector<std::string> events;
    Sequence& seq = tweens.CreateSequence(owner);
    seq.Append(tweens.To(owner, x, 1.0f, 1.0f).SetEase(Ease::Linear))          // 0 - 1
        .Join(tweens.To(owner, y, 2.0f, 1.0f).SetEase(Ease::Linear))           // 0 - 1
        .Insert(0.25f, tweens.To(owner, z, 1.0f, 0.5f).SetEase(Ease::Linear))  // 0.25 - 0.75
        .AppendInterval(0.5f)                                                  // 1 - 1.5
        .AppendCallback([&] { events.push_back("pause over"); })               // at 1.5
        .Append(tweens.To(owner, x, 3.0f, 0.5f).SetEase(Ease::Linear));        // 1.5 - 2, from x's end
    seq.OnComplete([&] { events.push_back("complete"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    // Tweens handed to a sequence are no longer counted on their own; the manager sees the
    // sequence alone.
    EXPECT_EQ(tweens.ActiveCount(), 1u);

    // At 0.5 s z has run 0.25 of its 0.5 s, which is one half, and y is halfway to 2.
    tweens.Advance(0.5f, 0.5f);
    EXPECT_NEAR(x, 0.5f, 1e-5f);
    EXPECT_NEAR(y, 1.0f, 1e-5f);
    EXPECT_NEAR(z, 0.5f, 1e-5f);
    tweens.Advance(0.75f, 0.75f);  // 1.25: in the interval
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 1.0f);
    EXPECT_TRUE(events.empty());
    tweens.Advance(0.5f, 0.5f);  // 1.75
    EXPECT_EQ(events, (std::vector<std::string>{"pause over"}));
    // 0.25 s into the last tween of 0.5 s, from 1 to 3, gives 2. A start read when the sequence
    // was built would have been 0 and given 1.5.
    EXPECT_NEAR(x, 2.0f, 1e-5f);
    // 2.25 s oversteps the end, which must still land on 3 and fire the completion once.
    tweens.Advance(0.5f, 0.5f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"pause over", "complete"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, LoopingSequenceReplaysFromTheCapturedStart) {
    float x = 0;
    int callbacks = 0;
    Sequence& seq = tweens.CreateSequence(owner);
    // The fixed start lets each loop begin again at 0. The second tween has none and takes over
    // the 1.1 the first one leaves.
    seq.Append(tweens.To(owner, x, 1.1f, 0.3f).From(0.0f).SetEase(Ease::Linear))
        .Append(tweens.To(owner, x, 1.0f, 1.0f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(-1);
    // The first tween takes 0.3 s, which leaves 0.7 s of the second: 1.1 - 0.07 = 1.03.
    tweens.Advance(1.0f, 1.0f);  // 1.0: the second tween runs from 1.1 towards 1.0
    EXPECT_NEAR(x, 1.1f - 0.1f * 0.7f, 1e-5f);
    // One loop lasts 1.3 s, so 1.4 s is 0.1 s into the next. The callback at the very end of the
    // loop must fire although this step jumps over it.
    tweens.Advance(0.4f, 0.4f);  // 1.4: second loop, first tween again from 0
    EXPECT_NEAR(x, 0.1f / 0.3f * 1.1f, 1e-5f);
    EXPECT_EQ(callbacks, 1);
    tweens.Advance(1.3f, 1.3f);  // 2.7: end of the second loop
    EXPECT_EQ(callbacks, 2);
}

TEST_F(TweenTest, YoyoSequenceRunsBackThroughItsTweens) {
    float x = 0;
    Sequence& seq = tweens.CreateSequence(owner);
    seq.Append(tweens.To(owner, x, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Append(tweens.To(owner, x, 3.0f, 1.0f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // Halfway through the second tween, from 1 to 3, is 2.
    tweens.Advance(1.5f, 1.5f);
    EXPECT_NEAR(x, 2.0f, 1e-5f);
    // The way back mirrors the whole timeline, tween order included: 4 - 2.5 = 1.5 lies in the
    // second tween again.
    tweens.Advance(1.0f, 1.0f);  // 2.5 = 1.5 into the timeline, backwards
    EXPECT_NEAR(x, 2.0f, 1e-5f);
    tweens.Advance(1.0f, 1.0f);  // 3.5 = 0.5
    EXPECT_NEAR(x, 0.5f, 1e-5f);
    tweens.Advance(1.0f, 1.0f);
    EXPECT_EQ(x, 0.0f);
}

TEST_F(TweenTest, SequenceRefusesChangesOnceItPlays) {
    float x = 0;
    Sequence& seq = tweens.CreateSequence(owner);
    seq.AppendInterval(1.0f);
    tweens.Advance(0.1f, 0.1f);
    // Refused with a log message; the duration must keep the interval's 1 s.
    seq.Append(tweens.To(owner, x, 1.0f, 1.0f));
    EXPECT_TRUE(log.Contains("already playing"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
}

TEST_F(TweenTest, NodeHelpersMoveScaleAndTurnTheShortWay) {
    Node parent("parent");
    Node* node = parent.AddChild(std::make_unique<Node>("panel"));
    // The offset parent separates world from local coordinates: the world target (10, 5, 0) is (0,
    // 5, 0) locally.
    parent.SetLocalPosition({10, 0, 0});
    node->SetLocalEulerAngles({0, 350, 0});
    MoveTo(tweens, owner, *node, {10, 5, 0}, 1.0f).SetEase(Ease::Linear);
    ScaleTo(tweens, owner, *node, 0.0f, 1.0f).SetEase(Ease::Linear);
    // From 350 to 10 degrees the short way is 20 degrees through 0, so the node faces straight
    // ahead at half time.
    RotateTo(tweens, owner, *node, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    tweens.Advance(0.5f, 0.5f);
    EXPECT_NEAR(node->position().y, 2.5f, 1e-4f);
    EXPECT_NEAR(node->localScale().x, 0.5f, 1e-5f);
    EXPECT_TRUE(Quat::Approximately(node->rotation(), Quat::Identity(), 0.05f));  // through 0, not 180
    tweens.Advance(0.5f, 0.5f);
    EXPECT_NEAR(node->localPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(node->localPosition().y, 5.0f, 1e-4f);
    EXPECT_TRUE(Quat::Approximately(node->rotation(), Quat::FromEuler(0, 10, 0), 0.05f));

    // The target here is in the parent's space, so the parent's offset of 10 plays no part.
    LocalMoveTo(tweens, owner, *node, {1, 1, 1}, 0.5f);
    tweens.Advance(0.5f, 0.5f);
    EXPECT_EQ(node->localPosition(), (Vec3{1, 1, 1}));
}

}  // namespace fr
