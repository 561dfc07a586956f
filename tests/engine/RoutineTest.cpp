/*
 * Tests coroutines that run inside game frames. Scheduler::Start runs a routine at once up to its
 * first wait, and later each clock step followed by a Tick resumes the routines whose wait is
 * over. Every routine belongs to an Owner, and it ends by finishing, throwing, being stopped, or
 * losing its owner or scheduler. The helper routines write steps and frame numbers into a shared
 * Trace, and guards inside the coroutine frames show when their memory is released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/time/Routine.hpp"
#include "engine/time/Scheduler.hpp"

namespace fr {

namespace {

// Sets a flag when the frame holding it is freed, to show that stopped routines do not leak.
struct FrameGuard {
    // Points at a flag outside the coroutine, since the flag is read after the frame is gone.
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

struct Trace {
    std::vector<std::string> steps;
    std::vector<int64_t> frames;  // frame at each resumption
};

// A coroutine keeps reference parameters as references, so the clock and the trace must live until
// the routine has ended or been freed. The same goes for the helpers below.
Routine WaitThenMark(const Clock& clock, Trace& trace, float seconds, bool realtime) {
    trace.steps.push_back("start");
    if (realtime) {
        co_await WaitRealtime(seconds);
    } else {
        co_await Wait(seconds);
    }
    trace.frames.push_back(clock.frameCount());
    trace.steps.push_back("end");
}

Routine CountFrames(const Clock& clock, Trace& trace, int count) {
    for (int i = 0; i < count; ++i) {
        co_await WaitFrame();
        trace.frames.push_back(clock.frameCount());
    }
}

// The two flags tell the endings apart: freed with resumed means the wait ran out, freed without
// resumed means the routine was dropped while waiting.
Routine GuardedWait(bool& freed, bool& resumed, float seconds) {
    FrameGuard guard{&freed};
    co_await Wait(seconds);
    resumed = true;
}

Routine Child(Trace& trace, bool& freed) {
    FrameGuard guard{&freed};
    trace.steps.push_back("child start");
    co_await Wait(0.5f);
    trace.steps.push_back("child end");
}

Routine Parent(const Clock& clock, Trace& trace, bool& childFreed) {
    trace.steps.push_back("parent start");
    // Suspends the parent until the child is done. The child runs straight away up to its own
    // wait, so its first step is traced before Start returns.
    co_await Child(trace, childFreed);
    trace.frames.push_back(clock.frameCount());
    trace.steps.push_back("parent end");
}

Routine Throwing(float seconds) {
    co_await Wait(seconds);
    throw std::runtime_error("page prefab missing");
}

// Awaiting a routine rethrows its exception here, so an ordinary try block handles it and the
// scheduler never sees it.
Routine CatchesChild(std::string& caught) {
    try {
        co_await Throwing(0.1f);
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

// The scheduler is built from the clock and the log, so both come before it and outlive it. The
// owner is declared later and is therefore destroyed first.
class RoutineTest : public ::testing::Test {
  protected:
    RoutineTest() { log.SetCapture(true); }

    // The clock moves before the tick, so the first tick already sees frame 1. The tests count 60
    // default steps to the second.
    void Step(int frames = 1, float seconds = Clock::FixedStep) {
        for (int i = 0; i < frames; ++i) {
            clock.BeginFrame(seconds);
            scheduler.Tick();
        }
    }

    Clock clock;
    Log log;
    Scheduler scheduler{clock, &log};
    Owner owner;
    Trace trace;
};

}  // namespace

TEST_F(RoutineTest, RunsSynchronouslyUntilItsFirstWait) {
    const RoutineHandle handle = scheduler.Start(owner, WaitThenMark(clock, trace, 0.1f, false));
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(scheduler.IsRunning(handle));
    // A wait of 0.1 seconds takes about 6 frames, so 10 leave room for it to finish.
    Step(10);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"start", "end"}));
    EXPECT_FALSE(scheduler.IsRunning(handle));
    EXPECT_EQ(scheduler.RunningRoutineCount(), 0u);
}

struct WaitCase {
    float timeScale;
    bool realtime;
    int64_t resumeFrame;  // -1: still waiting after 300 frames
};

// Combines the fixture with a parameter, so each case gets a fresh clock that starts at frame 0.
class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, OneSecondWaitEndsOnTheRightFrame) {
    const WaitCase c = GetParam();
    // Scales plain waits only. At 0.5 a one-second wait needs 120 frames and at 0 it never ends,
    // while a realtime wait takes 60 in either case.
    clock.SetTimeScale(c.timeScale);
    scheduler.Start(owner, WaitThenMark(clock, trace, 1.0f, c.realtime));
    Step(300);
    if (c.resumeFrame < 0) {
        EXPECT_TRUE(trace.frames.empty());
    } else {
        EXPECT_EQ(trace.frames, (std::vector<int64_t>{c.resumeFrame}));
    }
}

INSTANTIATE_TEST_SUITE_P(TimeScales, RoutineWaitTest,
                         ::testing::Values(WaitCase{1.0f, false, 60}, WaitCase{0.5f, false, 120},
                                           WaitCase{0.0f, false, -1}, WaitCase{0.5f, true, 60},
                                           WaitCase{0.0f, true, 60}));

// A wait of zero still suspends, and the routine goes on in the next tick, frame 1, not inside
// Start.
TEST_F(RoutineTest, ZeroWaitStillLetsAFramePass) {
    scheduler.Start(owner, WaitThenMark(clock, trace, 0.0f, false));
    EXPECT_TRUE(trace.frames.empty());
    Step();
    EXPECT_EQ(trace.frames, (std::vector<int64_t>{1}));
}

TEST_F(RoutineTest, WaitFrameResumesOncePerFrameEvenWhenStartedDuringATick) {
    scheduler.Start(owner, CountFrames(clock, trace, 3));
    Step(5);
    EXPECT_EQ(trace.frames, (std::vector<int64_t>{1, 2, 3}));

    Trace late;
    // The callback runs during frame 6's tick, and the new routine reaches its first WaitFrame
    // there. That same tick must not resume it, or the list would begin with 6.
    scheduler.Invoke(owner, 0.0f, [&] { scheduler.Start(owner, CountFrames(clock, late, 2)); });
    Step(3);  // started in frame 6's tick
    EXPECT_EQ(late.frames, (std::vector<int64_t>{7, 8}));
}

TEST_F(RoutineTest, WaitUntilIsCheckedEachTickAndSkipsWhenAlreadyTrue) {
    bool closed = false;
    int checks = 0;
    // The captures live in the lambda object, not in the coroutine frame, so the lambda is kept in
    // a variable that outlives the routine. The other lambda routines in these tests depend on the
    // same thing.
    auto waiter = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++checks;
            return closed;
        });
        trace.frames.push_back(clock.frameCount());
        // A condition that already holds does not suspend at all, unlike a wait of zero seconds.
        co_await WaitUntil([] { return true; });
        trace.steps.push_back("no extra frame");
    };
    scheduler.Start(owner, waiter());
    Step(3);
    EXPECT_TRUE(trace.frames.empty());
    // Three ticks have failed the check by now. With the one made at the wait itself and the one
    // in the next tick, that makes 5.
    closed = true;
    Step();
    EXPECT_EQ(trace.frames, (std::vector<int64_t>{4}));
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"no extra frame"}));
    EXPECT_EQ(checks, 5);  // once at the wait, then once per tick
}

TEST_F(RoutineTest, SubRoutineRunsToTheEndBeforeTheCallerContinues) {
    bool childFreed = false;
    scheduler.Start(owner, Parent(clock, trace, childFreed));
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"parent start", "child start"}));
    // The child's half second takes 30 frames, and the parent must continue within that last tick.
    Step(30);
    EXPECT_EQ(trace.steps,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
    EXPECT_EQ(trace.frames, (std::vector<int64_t>{30}));  // in the same tick as the child's end
    EXPECT_TRUE(childFreed);
}

TEST_F(RoutineTest, ExceptionEndsOnlyItsRoutineAndReachesAnAwaitingCaller) {
    std::string caught;
    const RoutineHandle broken = scheduler.Start(owner, Throwing(0.1f));
    scheduler.Start(owner, CatchesChild(caught));
    // Counts to 20 but gets 10 frames, so it must still be running after the other routine threw
    // in the middle of a tick.
    const RoutineHandle healthy = scheduler.Start(owner, CountFrames(clock, trace, 20));
    Step(10);
    EXPECT_FALSE(scheduler.IsRunning(broken));
    EXPECT_TRUE(scheduler.IsRunning(healthy));
    EXPECT_TRUE(log.Contains("page prefab missing"));
    EXPECT_EQ(caught, "page prefab missing");
    EXPECT_EQ(log.Captured().size(), 1u);  // the caught one is not reported
}

// Stop destroys the suspended frame before it returns, with no tick needed. A handle to an ended
// routine is harmless: stopping it again just gives false.
TEST_F(RoutineTest, StopFreesTheFramesAtOnce) {
    bool freed = false, resumed = false;
    const RoutineHandle handle = scheduler.Start(owner, GuardedWait(freed, resumed, 0.5f));
    Step(5);
    EXPECT_TRUE(scheduler.Stop(handle));
    EXPECT_TRUE(freed);
    EXPECT_FALSE(scheduler.IsRunning(handle));
    EXPECT_FALSE(scheduler.Stop(handle));
    // Runs past the half second the wait would have taken, to show that nothing is left to resume
    // it.
    Step(60);
    EXPECT_FALSE(resumed);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    RoutineHandle self;
    auto selfStopping = [&]() -> Routine {
        co_await WaitFrame();
        // The handle is assigned only when Start returns, which is why the routine waits a frame
        // before using it. A running frame cannot be destroyed under itself, so the code goes on
        // to its next wait and ends there.
        scheduler.Stop(self);
        trace.steps.push_back("after stop");
        co_await WaitFrame();
        trace.steps.push_back("never");
    };
    self = scheduler.Start(owner, selfStopping());
    Step(3);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"after stop"}));
    EXPECT_EQ(scheduler.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, OwnerDestroyedMidWaitFreesEveryFrame) {
    auto feature = std::make_unique<Owner>();
    bool freed = false, resumed = false, childFreed = false;
    scheduler.Start(*feature, GuardedWait(freed, resumed, 0.5f));
    scheduler.Start(*feature, Parent(clock, trace, childFreed));
    Step(5);
    feature.reset();
    // The frames are checked after one more tick, by which time routines of a lost owner must be
    // gone. The awaited child has to go with its parent.
    Step();
    EXPECT_TRUE(freed);
    EXPECT_TRUE(childFreed);
    Step(60);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(trace.steps, (std::vector<std::string>{"parent start", "child start"}));
}

TEST_F(RoutineTest, OwnerDestroyedFromInsideItsRoutine) {
    auto feature = std::make_unique<Owner>();
    bool freed = false;
    auto closing = [&]() -> Routine {
        FrameGuard guard{&freed};
        co_await WaitFrame();
        // The owner disappears while its routine is still executing. The frame has to survive
        // until the next wait and is then freed, within the same single step.
        feature.reset();  // the page destroys itself
        co_await Wait(1.0f);
        trace.steps.push_back("never");
    };
    scheduler.Start(*feature, closing());
    Step();
    EXPECT_TRUE(freed);
    Step(90);
    EXPECT_TRUE(trace.steps.empty());
}

TEST_F(RoutineTest, StopAllEndsRoutinesButNotLaterOnes) {
    bool freed = false, resumed = false, laterFreed = false, laterResumed = false;
    scheduler.Start(owner, GuardedWait(freed, resumed, 0.1f));
    // Ends only what was started so far; the owner stays usable, and a routine started on it
    // afterwards runs its full wait.
    owner.StopAll();
    scheduler.Start(owner, GuardedWait(laterFreed, laterResumed, 0.1f));
    Step(10);
    EXPECT_TRUE(freed);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(laterResumed);
}

TEST(RoutineScheduler, DestroyingTheSchedulerFreesPendingRoutines) {
    Clock clock;
    Owner owner;
    bool freed = false, resumed = false;
    {
        // The inner scope ends the scheduler while clock and owner live on, so the release can
        // only come from the scheduler's own destructor. The ten-second wait is nowhere near over,
        // as no tick ever runs.
        Scheduler scheduler(clock);
        scheduler.Start(owner, GuardedWait(freed, resumed, 10.0f));
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed);
    EXPECT_FALSE(resumed);
}

}  // namespace fr
