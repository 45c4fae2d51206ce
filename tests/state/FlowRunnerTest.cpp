#include "state/FlowRunner.h"

#include "support/ManualMainQueue.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvane {
namespace {

using namespace std::chrono_literals;

// Counts the posts, so that a test can wait until a worker has handed its result over.
class CountingQueue final : public MainQueue {
public:
    void post(std::function<void()> work) override {
        inner_.post(std::move(work));
        ++posts_;
    }
    int drain() { return inner_.drain(); }
    int posts() const { return posts_.load(); }

private:
    test::ManualMainQueue inner_;
    std::atomic<int> posts_{0};
};

// Blocks until its token stops (or a limit far beyond any test's patience), then ends a little
// later, so a stop that returned without waiting for it is caught.
int waitForStop(std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, 30s, [] { return false; });
    std::this_thread::sleep_for(50ms);
    return stop.stop_requested() ? 1 : 0;
}

TEST(FlowRunnerTest, WorkRunsOffTheMainThreadAndItsResultComesBackThroughTheQueue) {
    CountingQueue queue;
    FlowRunner runner(queue);
    const auto main = std::this_thread::get_id();
    std::thread::id worker;
    std::optional<int> received;
    std::thread::id receivedOn;

    runner.run(
        std::stop_token(),
        [&](std::stop_token) {
            worker = std::this_thread::get_id();
            return 42;
        },
        [&](int value) {
            received = value;
            receivedOn = std::this_thread::get_id();
        });
    ASSERT_TRUE(test::waitUntil([&] { return queue.posts() == 1; }));
    EXPECT_FALSE(received) << "the result arrived before the main thread took it";

    EXPECT_EQ(queue.drain(), 1);
    EXPECT_EQ(received, 42);
    EXPECT_NE(worker, main);
    EXPECT_EQ(receivedOn, main);
}

TEST(FlowRunnerTest, AStoppedFlowsWorkEndsAndItsResultStillComesBack) {
    CountingQueue queue;
    FlowRunner runner(queue);
    std::stop_source flow;
    std::optional<int> stopped;
    runner.run(flow.get_token(), waitForStop, [&](int value) { stopped = value; });

    flow.request_stop();
    ASSERT_TRUE(test::waitUntil([&] { return queue.posts() == 1; }));
    queue.drain();
    EXPECT_EQ(stopped, 1) << "the work did not see its flow stop";
}

TEST(FlowRunnerTest, StoppingTheRunnerWaitsForItsWorkersAndDropsWhatTheyHandBack) {
    CountingQueue queue;
    bool received = false;
    bool posted = false;
    {
        FlowRunner runner(queue);
        const auto begin = std::chrono::steady_clock::now();
        runner.run(std::stop_token(), waitForStop, [&](int) { received = true; });
        runner.post([&] { posted = true; });

        runner.stopAndJoin();
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s)
            << "the worker was not asked to stop";
        EXPECT_EQ(queue.posts(), 2) << "the worker was still running after the stop";
        runner.post([&] { posted = true; });

        EXPECT_EQ(queue.drain(), 3);
        EXPECT_FALSE(received);
        EXPECT_FALSE(posted);
    }
}

TEST(FlowRunnerTest, DestroyingTheRunnerStopsItLikewise) {
    CountingQueue queue;
    bool received = false;
    {
        FlowRunner runner(queue);
        runner.run(std::stop_token(), waitForStop, [&](int) { received = true; });
    }
    EXPECT_EQ(queue.posts(), 1) << "the worker was still running after the runner went";
    queue.drain();
    EXPECT_FALSE(received);
}

// What the main thread's step holds (the variations' group, say) must never be let go on a
// worker: the worker hands its share over with the result, and the step after the hand-over
// runs once the result is on its way.
TEST(FlowRunnerTest, TheMainThreadsShareIsHandedOverBeforeTheStepThatFollows) {
    struct Probe {
        std::thread::id* goneOn;
        ~Probe() { *goneOn = std::this_thread::get_id(); }
    };
    CountingQueue queue;
    FlowRunner runner(queue);
    std::thread::id goneOn;
    auto probe = std::make_shared<Probe>(Probe{&goneOn});
    std::atomic<int> postsSeenAfter{-1};
    std::atomic<bool> drained{false};

    runner.run(
        std::stop_token(), [](std::stop_token) { return 7; },
        [probe = std::move(probe)](int) { EXPECT_TRUE(probe); },
        [&](int value) {
            EXPECT_EQ(value, 7);
            postsSeenAfter = queue.posts();
            // Outlives the main thread's turn, so a share kept here would be the last one.
            (void)test::waitUntil([&] { return drained.load(); });
        });
    ASSERT_TRUE(test::waitUntil([&] { return postsSeenAfter >= 0; }));
    EXPECT_EQ(postsSeenAfter, 1) << "the step ran before the result was on its way";

    queue.drain();
    drained = true;
    runner.stopAndJoin();
    EXPECT_EQ(goneOn, std::this_thread::get_id());
}

TEST(FlowRunnerTest, FinishCallsTheCompletionIfThereIsOne) {
    int calls = 0;
    FlowRunner::finish([&] { ++calls; });
    FlowRunner::finish({});
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace quorvane
