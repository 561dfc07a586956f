/*
 * Checks the timer scheduler by driving its clock by hand, frame by frame, so that due times can
 * be worked out exactly. Each test registers callbacks under an owner, steps the clock, then
 * compares what ran with what was due. A step begins a clock frame and then ticks the scheduler,
 * so callbacks run inside the tick and not at registration. Many callbacks append a name to one
 * shared list, which shows both the order and the number of runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/time/Scheduler.hpp"

namespace fr {

namespace {

class SchedulerTest : public ::testing::Test {
  protected:
    SchedulerTest() { log.SetCapture(true); }

    // The clock has to move before the tick, or the scheduler would compare due times with the
    // previous frame's time. With the default step, 60 frames make one second.
    void Step(int frames = 1, float seconds = Clock::FixedStep) {
        for (int i = 0; i < frames; ++i) {
            clock.BeginFrame(seconds);
            scheduler.Tick();
        }
    }
    // The name is copied into the closure, but the list is reached through this, so a recorded
    // callback must not run after the fixture is gone.
    std::function<void()> Record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }

    Clock clock;
    Log log;
    // Built from the clock and the log, so both must stay declared above it.
    Scheduler scheduler{clock, &log};
    Owner owner;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(SchedulerTest, DueTimersRunInDueOrderThenRegistrationOrder) {
    scheduler.Invoke(owner, 0.5f, Record("b"));
    // Registered second but due first, so it must overtake "b". "b" and "c" share a due time and
    // fall back to registration order.
    scheduler.Invoke(owner, 0.2f, Record("a"));
    scheduler.Invoke(owner, 0.5f, Record("c"));
    scheduler.Invoke(owner, 2.0f, Record("late"));
    Step(1, 1.0f);  // one long frame makes the first three due together
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(scheduler.ActiveTimerCount(), 1u);
}

TEST_F(SchedulerTest, DelayZeroWaitsForTheNextTickAndOneLongDelayForItsTime) {
    const TimerHandle zero = scheduler.Invoke(owner, 0.0f, [this] {
        calls.push_back("zero");
        // A zero delay set inside a tick must wait for the following one; otherwise a callback
        // that re-registers itself could keep a single tick running forever.
        scheduler.Invoke(owner, 0.0f, Record("nested"));  // registered during a tick
    });
    EXPECT_TRUE(scheduler.IsActive(zero));
    EXPECT_TRUE(calls.empty());
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"zero"}));
    EXPECT_FALSE(scheduler.IsActive(zero));
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"zero", "nested"}));

    calls.clear();
    scheduler.Invoke(owner, 1.0f, Record("one second"));
    // 59 frames are 59/60 s, one frame short of the delay.
    Step(59);
    EXPECT_TRUE(calls.empty());
    Step();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, CancelWorksBeforehandAndFromAnEarlierCallbackOfTheSameTick) {
    const TimerHandle dropped = scheduler.Invoke(owner, 0.1f, Record("dropped"));
    EXPECT_TRUE(scheduler.Cancel(dropped));
    EXPECT_FALSE(scheduler.Cancel(dropped));
    EXPECT_FALSE(scheduler.IsActive(dropped));

    // Declared ahead and captured by reference, because the callback that cancels it is registered
    // before the second timer exists.
    TimerHandle second;
    scheduler.Invoke(owner, 0.1f, [&] {
        calls.push_back("first");
        EXPECT_TRUE(scheduler.Cancel(second));
    });
    second = scheduler.Invoke(owner, 0.1f, Record("second"));
    // One 0.5 s frame makes both 0.1 s timers due in the same tick, so the cancel has to count for
    // a timer that is already due.
    Step(1, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // A default handle names no timer, so cancelling it reports false.
    EXPECT_FALSE(scheduler.Cancel(TimerHandle{}));
    EXPECT_EQ(scheduler.ActiveTimerCount(), 0u);
}

TEST_F(SchedulerTest, RepeatingTimerKeepsItsScheduleAndCanCancelItself) {
    int count = 0;
    TimerHandle handle;
    handle = scheduler.InvokeRepeating(owner, 0.0f, 0.25f, [&] {
        // The handle is read by reference when the callback runs, after the assignment has filled
        // it. The eighth run, at 1.75 s, cancels; the one due at 2.0 s must not come.
        if (++count == 8) scheduler.Cancel(handle);
    });
    Step(60);  // due at 0, 0.25, 0.5, 0.75 and 1.0
    EXPECT_EQ(count, 5);
    Step(60);
    EXPECT_EQ(count, 8);
    EXPECT_FALSE(scheduler.IsActive(handle));
}

TEST_F(SchedulerTest, RepeatingTimerRunsOncePerTickAfterALongFrame) {
    int count = 0;
    scheduler.InvokeRepeating(owner, 0.1f, 0.1f, [&] { ++count; });
    Step(1, 1.0f);  // ten occurrences were due: they are not replayed
    EXPECT_EQ(count, 1);
    // The clock now reads about 1.017 s, still short of the next occurrence at 1.1 s. Six more
    // frames bring it to about 1.117 s.
    Step(1);
    EXPECT_EQ(count, 1);
    Step(6);  // next occurrence keeps the phase: 1.1 s
    EXPECT_EQ(count, 2);
}

TEST_F(SchedulerTest, ZeroIntervalRepeatsEveryTick) {
    int count = 0;
    // With no interval the next occurrence is due at once, so the limit of one run per tick is
    // what keeps the tick finite.
    scheduler.InvokeRepeating(owner, 0.0f, 0.0f, [&] { ++count; });
    Step(5);
    EXPECT_EQ(count, 5);
}

TEST_F(SchedulerTest, DeadOrStoppedOwnerEndsItsTimers) {
    auto feature = std::make_unique<Owner>();
    scheduler.Invoke(*feature, 0.1f, Record("gone"));
    scheduler.InvokeRepeating(*feature, 0.0f, 0.1f, Record("gone too"));
    // Nothing cancels the two timers by hand; the owner's death alone has to keep them from
    // running and remove them from the count.
    feature.reset();
    Step(30);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(scheduler.ActiveTimerCount(), 0u);

    scheduler.Invoke(owner, 0.1f, Record("stopped"));
    // Stopping ends the timers registered so far but leaves the owner usable, so the next one
    // still runs.
    owner.StopAll();
    scheduler.Invoke(owner, 0.1f, Record("after stop"));
    Step(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"after stop"}));
}

TEST_F(SchedulerTest, OwnerDestroyedInsideItsOwnCallback) {
    auto feature = std::make_unique<Owner>();
    scheduler.Invoke(*feature, 0.1f, [&] {
        calls.push_back("destroys");
        // The owner dies while its own callback is still running and its second timer is due in
        // the same tick. That timer must be dropped, not run.
        feature.reset();
    });
    scheduler.Invoke(*feature, 0.1f, Record("same tick"));
    Step(1, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"destroys"}));
    EXPECT_EQ(scheduler.ActiveTimerCount(), 0u);
}

TEST_F(SchedulerTest, RealtimeTimersIgnoreTheTimeScale) {
    clock.SetTimeScale(0.0f);
    scheduler.Invoke(owner, 0.5f, Record("game"));
    scheduler.InvokeRealtime(owner, 0.5f, Record("real"));
    // 30 frames are 0.5 s of real time, while game time stands still at scale 0.
    Step(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"real"}));
    clock.SetTimeScale(0.5f);
    // At half speed the game timer needs 60 frames for its 0.5 s; 59 give about 0.492 s.
    Step(59);
    EXPECT_EQ(calls.size(), 1u);
    Step(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"real", "game"}));
}

TEST_F(SchedulerTest, ThrowingCallbackIsLoggedAndEndsOnlyItself) {
    // Throws on the first tick and is removed then, so of the two repeating timers one is left
    // after three ticks.
    scheduler.InvokeRepeating(owner, 0.0f, 0.0f, [] { throw std::runtime_error("broken countdown"); });
    scheduler.InvokeRepeating(owner, 0.0f, 0.0f, Record("fine"));
    Step(3);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(log.Contains("broken countdown"));
    EXPECT_EQ(scheduler.ActiveTimerCount(), 1u);
}

}  // namespace fr
