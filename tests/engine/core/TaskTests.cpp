// Asynchronous results: completing once, where continuations run, errors, delays and the
// main-thread queue they rely on.
#include "support/CoreTest.h"

#include "engine/core/Task.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Trace = std::vector<std::string>;

// Drives tasks by hand, without a scene: a test hands a Completion's task to a coroutine,
// completes it, and then calls Tick. Completing only queues the waiting coroutine, and Tick drains
// that queue on the calling thread, so the checks between the two calls see the result still
// pending. The trace records how far each coroutine came, and flags set by destructors show when a
// waiting frame was freed.
class TaskTest : public testing::CoreTest {
protected:
    // Step 6 of a tick, as the scene runs it.
    void Tick() {
        // The clock moves first, so timers that fall due at the new time run in this tick and not
        // one later.
        Time::Advance();
        MainThread::RunPending();
    }
    Trace trace;
};

// Runs at once up to its await, so "before await" is in the trace when the call returns. The
// source is a parameter by value and lives in the frame for the whole wait.
Task<int> Doubled(Task<int> source, Trace* trace) {
    trace->push_back("before await");
    const int value = co_await source;
    trace->push_back("after await");
    co_return value * 2;
}

TEST_F(TaskTest, AwaitingACompleteResultGoesOnInTheSameCall) {
    Completion<int> c;
    c.Complete(21);
    // The source is already complete, so the coroutine never suspends and 21 becomes 42 without a
    // Tick.
    Task<int> task = Doubled(c.GetTask(), &trace);
    EXPECT_THAT(trace, ElementsAre("before await", "after await"));
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 42);
}

TEST_F(TaskTest, AResultCompletedLaterResumesTheCallerInStepSixNotInsideComplete) {
    Completion<int> c;
    Task<int> task = Doubled(c.GetTask(), &trace);
    EXPECT_THAT(trace, ElementsAre("before await"));

    c.Complete(5);
    EXPECT_THAT(trace, ElementsAre("before await")) << "the completer's call must not run the caller";
    EXPECT_FALSE(task.IsCompleted());
    Tick();
    EXPECT_THAT(trace, ElementsAre("before await", "after await"));
    EXPECT_EQ(task.Result(), 10);
}

TEST_F(TaskTest, AResultCompletedOnAnotherThreadResumesOnTheMainThread) {
    Completion<int> c;
    std::thread::id resumedOn;
    // Captures nothing and takes everything as parameters, since parameters are kept in the
    // coroutine's frame while captures stay in the lambda object.
    auto awaitIt = [](Task<int> source, std::thread::id* where) -> Task<int> {
        const int v = co_await source;
        *where = std::this_thread::get_id();
        co_return v;
    };
    Task<int> task = awaitIt(c.GetTask(), &resumedOn);
    // The copy of the Completion refers to the same result, so completing it on the worker
    // completes the task awaited here.
    std::thread worker([c] { c.Complete(7); });
    // Joining first makes the next check certain: the result is in, yet the coroutine still waits
    // for the main thread's Tick.
    worker.join();
    EXPECT_FALSE(task.IsCompleted());
    Tick();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 7);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(TaskTest, AResultCompletesExactlyOnce) {
    Completion<int> c;
    c.Complete(1);
    EXPECT_THROW(c.Complete(2), std::logic_error);
    EXPECT_THROW(c.Fail(std::make_exception_ptr(std::runtime_error("late"))), std::logic_error);
    // The refused second value and the refused error leave the first result untouched.
    EXPECT_EQ(c.GetTask().Result(), 1);

    Completion<> v;
    EXPECT_FALSE(v.IsCompleted());
    v.Complete();
    EXPECT_TRUE(v.IsCompleted());
    EXPECT_THROW(v.Complete(), std::logic_error);
}

// Asking too early throws at once instead of blocking until a value arrives.
TEST_F(TaskTest, ResultBeforeCompletionIsAnError) {
    Completion<int> c;
    EXPECT_THROW((void)c.GetTask().Result(), std::logic_error);
}

// The gate lets a test choose when the error occurs, after the call has returned and its task was
// kept or dropped.
Task<> FailsAfter(Task<> gate) {
    co_await gate;
    throw std::runtime_error("no coins left");
}

Task<std::string> Catches(Task<> failing) {
    try {
        co_await failing;
    } catch (const std::runtime_error& e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "not caught";
}

TEST_F(TaskTest, AnErrorGoesToTheAwaitingCallerAndNotToTheLog) {
    Completion<> gate;
    Task<std::string> outer = Catches(FailsAfter(gate.GetTask()));
    gate.Complete();
    // One Tick carries the error through both coroutines: the failing one resumes and throws, and
    // the one awaiting it finishes in the same drain.
    Tick();
    ASSERT_TRUE(outer.IsCompleted());
    EXPECT_EQ(outer.Result(), "caught no coins left");
    // Lets go of the task before looking at the log, so the check also covers whatever its release
    // might report.
    outer = {};
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(TaskTest, AnErrorInATaskNobodyAwaitsReachesTheLog) {
    Completion<> gate;
    (void)FailsAfter(gate.GetTask());  // fire and forget
    EXPECT_TRUE(log.Errors().empty());
    gate.Complete();
    Tick();
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], HasSubstr("no coins left"));
}

// Reading the error through Result counts as handling it, just as awaiting does.
TEST_F(TaskTest, AnErrorReadThroughResultIsNotLogged) {
    Completion<int> c;
    c.Fail(std::make_exception_ptr(std::runtime_error("offline")));
    {
        Task<int> task = c.GetTask();
        EXPECT_TRUE(task.HasError());
        EXPECT_THROW((void)task.Result(), std::runtime_error);
    }
    EXPECT_TRUE(log.Errors().empty());
}

struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

Task<> WaitsHolding(Task<> source, bool* frameGone, Trace* trace) {
    Flag flag{frameGone};
    co_await source;
    trace->push_back("resumed");
}

// Once the Completion and its copy are both gone nothing can complete the task, and the task still
// held in "waiting" does not keep the frame alive. The Tick afterwards shows that no resume of the
// freed frame was left in the queue.
TEST_F(TaskTest, AWaitingFrameIsFreedWhenEveryProducerGoesWithoutCompleting) {
    bool frameGone = false;
    Task<> waiting;
    {
        Completion<> c;
        waiting = WaitsHolding(c.GetTask(), &frameGone, &trace);
        Completion<> copy = c;  // copies share the producer count
    }
    EXPECT_TRUE(frameGone) << "nothing can complete it, so its frame must not linger";
    EXPECT_FALSE(waiting.IsCompleted());
    Tick();
    EXPECT_TRUE(trace.empty());
}

TEST_F(TaskTest, ClearingTheQueueFreesAPostedContinuation) {
    bool frameGone = false;
    Completion<> c;
    Task<> waiting = WaitsHolding(c.GetTask(), &frameGone, &trace);
    c.Complete();
    // Complete has already moved the coroutine to the queue. Since the Completion is still alive,
    // only the clearing can have freed the frame.
    MainThread::Clear();
    EXPECT_TRUE(frameGone);
    EXPECT_TRUE(trace.empty());
}

struct DelayCase {
    int milliseconds;
    float frameTime;
    std::int64_t expectedTick;  // started at tick 0
};

class DelayTest : public TaskTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, CompletesAtTheFirstTickThatReachesIt) {
    const DelayCase d = GetParam();
    Time::Reset(d.frameTime);
    Task<> delay = Delay(d.milliseconds);
    // A delay of zero or less is complete on return and counts as tick 0, unlike a routine's
    // WaitSeconds, which costs a tick even then.
    std::int64_t completedAt = delay.IsCompleted() ? 0 : -1;
    // The limit ends the loop if the delay never completes; the value then stays -1 and the check
    // fails.
    while (completedAt < 0 && Time::Tick() < 10000) {
        Tick();
        if (delay.IsCompleted()) completedAt = Time::Tick();
    }
    EXPECT_EQ(completedAt, d.expectedTick);
}

// Times round up to whole ticks: 20 ms at 60 ticks a second is 1.2 ticks and completes at 2.
INSTANTIATE_TEST_SUITE_P(Ticks, DelayTest,
                         ::testing::Values(DelayCase{0, 1 / 60.0f, 0},      //
                                           DelayCase{-5, 1 / 60.0f, 0},     //
                                           DelayCase{1, 1 / 60.0f, 1},      //
                                           DelayCase{500, 1 / 60.0f, 30},   //
                                           DelayCase{500, 1 / 50.0f, 25},   //
                                           DelayCase{1000, 1 / 60.0f, 60},  //
                                           DelayCase{20, 1 / 60.0f, 2}));

TEST_F(TaskTest, AContinuationAfterADelayRunsInTheSameStepTheDelayEnds) {
    auto afterDelay = [](Trace* t) -> Task<> {
        co_await Delay(50);
        t->push_back("at " + std::to_string(Time::Tick()));
    };
    Task<> task = afterDelay(&trace);
    // Ticks past the expected moment, so a continuation that ran late would show its later tick
    // number.
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_THAT(trace, ElementsAre("at 3"));
}

TEST_F(TaskTest, MainThreadRunsTimersThenPostedWorkInOrderAndWorkPostedWhileDraining) {
    MainThread::Post([this] {
        trace.push_back("first");
        MainThread::Post([this] { trace.push_back("posted while draining"); });
    });
    MainThread::Post([this] { trace.push_back("second"); });
    // Posted after the ordinary work but already due, so it runs first. The timer at 1.0 is not
    // reached by a single tick and must stay out of the trace.
    MainThread::PostAt(0.0, [this] { trace.push_back("timer"); });
    MainThread::PostAt(1.0, [this] { trace.push_back("later timer"); });
    Tick();
    EXPECT_THAT(trace, ElementsAre("timer", "first", "second", "posted while draining"));
}

TEST_F(TaskTest, PostedWorkThatThrowsIsLoggedAndTheRestStillRuns) {
    MainThread::Post([] { throw std::runtime_error("broken handler"); });
    MainThread::Post([this] { trace.push_back("still runs"); });
    Tick();
    EXPECT_THAT(trace, ElementsAre("still runs"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_THAT(log.Errors()[0], HasSubstr("broken handler"));
}

}  // namespace
}  // namespace engine
