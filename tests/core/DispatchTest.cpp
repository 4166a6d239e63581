/*
 * Tests what DispatchQueue, RunLoop and WorkerPool are expected to do. Serial queues run blocks
 * one at a time, in submission order, off the main thread. sync hands back results and sets
 * DispatchQueue::current. The main queue runs only while RunLoop::main() runs or drains. A queue
 * stays alive while work is pending, waiting blocks do not starve other queues, and idle pool
 * threads retire. The main thread serves the main queue through runUntil with a timeout, so a
 * failure ends the test instead of hanging it. Death tests expect a sync onto the running queue,
 * or one that closes a cycle, to stop the program with a message naming the queues.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "dispatch/WorkerPool.h"
#include "foundation/Thread.h"
#include "support/ExitWatchdog.h"
#include "support/Latch.h"
#include "support/ProcessStats.h"

namespace {

using namespace std::chrono_literals;

TEST(DispatchQueue, KeepsItsLabel) {
    EXPECT_EQ(DispatchQueue::create("org.quorel.visiondetector.SessionQueue")->label(),
              "org.quorel.visiondetector.SessionQueue");
    EXPECT_TRUE(DispatchQueue::main()->isMain());
}

TEST(DispatchQueue, RunsBlocksOneAtATimeInSubmissionOrderUnderLoad) {
    auto queue = DispatchQueue::create("test.serial");
    constexpr int kThreads = 6;
    // 6 producers × 2000 blocks gives 12000 blocks. Only each producer's own order is checked,
    // because the interleaving across producers is not fixed.
    constexpr int kBlocks = 2000;
    // Written without a lock; this is race-free only if blocks never overlap, which is the very
    // thing the test checks.
    std::vector<std::vector<int>> seen(kThreads);  // touched only by the queue's blocks
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> onMain{false};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i) {
                queue->async([&, t, i] {
                    // fetch_add returns the previous count, so a nonzero value means another block
                    // was still running.
                    if (inside.fetch_add(1) != 0) {
                        overlapped = true;
                    }
                    if (Thread::isMainThread()) {
                        onMain = true;
                    }
                    seen[t].push_back(i);
                    inside.fetch_sub(1);
                });
            }
        });
    }
    for (auto& producer : producers) {
        producer.join();
    }
    // The empty sync works as a barrier only because the queue runs blocks in order.
    queue->sync([] {});  // every earlier block has run

    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(onMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kBlocks));
        for (int i = 0; i < kBlocks; ++i) {
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
        }
    }
}

TEST(DispatchQueue, SyncHandsBackTheResultAndCurrentNamesTheQueue) {
    auto queue = DispatchQueue::create("test.sync");
    EXPECT_EQ(queue->sync([] { return 42; }), 42);
    EXPECT_EQ(queue->sync([] { return DispatchQueue::current(); }), queue);
    // The test thread is not running a queue, so current() is null here.
    EXPECT_EQ(DispatchQueue::current(), nullptr);
}

TEST(DispatchQueue, SyncFromAWorkerToTheMainQueueWhileTheRunLoopRuns) {
    auto queue = DispatchQueue::create("test.hop");
    std::atomic<bool> done{false};
    std::atomic<bool> ranOnMain{false};
    std::shared_ptr<DispatchQueue> currentOnMain;
    // The worker's block waits on the main queue. The test thread is the main thread, so it must
    // pump the run loop or the block would wait forever.
    queue->async([&] {
        const int value = DispatchQueue::main()->sync([&] {
            ranOnMain = Thread::isMainThread();
            currentOnMain = DispatchQueue::current();
            return 7;
        });
        done = value == 7;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10s));
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(currentOnMain, DispatchQueue::main());
}

TEST(DispatchQueue, MainQueueRunsInOrderOnlyWhenTheRunLoopRuns) {
    std::vector<int> order;
    std::atomic<bool> ran{false};
    // All 100 blocks are submitted from another thread, which is joined before anything drains, so
    // nothing has run yet.
    std::thread([&] {
        for (int i = 0; i < 100; ++i) {
            DispatchQueue::main()->async([&order, i] { order.push_back(i); });
        }
        ran = true;
    }).join();
    EXPECT_TRUE(order.empty());
    // drain runs what is queued and returns the count, here all 100.
    EXPECT_EQ(RunLoop::main().drain(), 100u);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST(DispatchQueue, AQueueLivesWhileItHasWorkPending) {
    Latch release;
    Latch ran;
    std::weak_ptr<DispatchQueue> weak;
    {
        auto queue = DispatchQueue::create("test.pending");
        weak = queue;
        // The first block holds the queue busy, so both blocks are still pending when the last
        // shared_ptr goes out of scope.
        queue->async([&] { release.wait(); });
        queue->async([&] { ran.open(); });
    }
    EXPECT_FALSE(weak.expired());
    release.open();
    EXPECT_TRUE(ran.wait());
    // The pool lets the queue go once its last block has run.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return weak.expired(); }, 10s));
}

TEST(DispatchQueue, ABlockThatWaitsDoesNotStarveOtherQueues) {
    // Many queues block at once, each released only by a block on another queue submitted later.
    constexpr int kQueues = 24;
    std::vector<std::shared_ptr<DispatchQueue>> waiting;
    std::vector<std::shared_ptr<DispatchQueue>> releasing;
    std::vector<std::unique_ptr<Latch>> latches;
    std::atomic<int> released{0};
    for (int i = 0; i < kQueues; ++i) {
        waiting.push_back(DispatchQueue::create("test.waiting." + std::to_string(i)));
        releasing.push_back(DispatchQueue::create("test.releasing." + std::to_string(i)));
        latches.push_back(std::make_unique<Latch>());
    }
    for (int i = 0; i < kQueues; ++i) {
        waiting[i]->async([&, i] {
            // A block counts only when wait reports it was released.
            if (latches[i]->wait()) {
                ++released;
            }
        });
    }
    for (int i = 0; i < kQueues; ++i) {
        releasing[i]->async([&, i] { latches[i]->open(); });
    }
    for (auto& queue : waiting) {
        queue->sync([] {});
    }
    EXPECT_EQ(released.load(), kQueues);
}

TEST(WorkerPool, ThreadsBeyondAFewRetireOnceIdle) {
    // Sixteen blocks held at once force the pool to run at least 16 threads together.
    constexpr int kBlocked = 16;
    Latch release;
    std::atomic<int> blocked{0};
    std::vector<std::shared_ptr<DispatchQueue>> queues;
    for (int i = 0; i < kBlocked; ++i) {
        queues.push_back(DispatchQueue::create("test.burst." + std::to_string(i)));
        queues.back()->async([&] {
            blocked.fetch_add(1);
            release.wait();
        });
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return blocked.load() == kBlocked; }, 10s));
    const int busiest = ProcessStats::threadCount();  // at least kBlocked of them are the pool's
    release.open();
    for (auto& queue : queues) {
        queue->sync([] {});
    }
    // Expects the count to fall back to busiest − 16 + kKeptThreads. For example, with busiest at
    // 20 and kKeptThreads at 2, the target is at most 6.
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return ProcessStats::threadCount() <= busiest - kBlocked + WorkerPool::kKeptThreads; }, 30s));
}

TEST(RunLoop, RunUntilReportsATimeoutAndAPredicateTurnedTrueElsewhere) {
    // A predicate that never turns true must come back false once 20 ms pass.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 20ms));
    std::atomic<bool> flag{false};
    std::thread setter([&] { flag = true; });
    // The flag is set on another thread, so runUntil must recheck it rather than waiting only for
    // main-queue work.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return flag.load(); }, 10s));
    setter.join();
}

TEST(RunLoop, RunReturnsAfterStop) {
    auto queue = DispatchQueue::create("test.stop");
    int ranOnMain = 0;
    queue->async([&] {
        // ranOnMain is a plain int; the sync runs its block on the main thread, which also reads
        // the value after run returns.
        DispatchQueue::main()->sync([&] { ++ranOnMain; });
        RunLoop::main().stop();
    });
    RunLoop::main().run();
    EXPECT_EQ(ranOnMain, 1);
}

using DispatchQueueDeathTest = testing::Test;

TEST_F(DispatchQueueDeathTest, SyncOntoTheRunningQueueStopsTheProgram) {
    // The message is a regex, so the parentheses around the label are escaped.
    EXPECT_DEATH(
        {
            auto queue = DispatchQueue::create("test.self");
            queue->sync([&] { queue->sync([] {}); });
        },
        "sync onto the queue that is running the caller \\(test.self\\)");
}

TEST_F(DispatchQueueDeathTest, SyncOntoTheMainQueueFromTheMainThreadStopsTheProgram) {
    // The calling thread is the main thread, which serves the main queue, so the sync would wait
    // on itself.
    EXPECT_DEATH(DispatchQueue::main()->sync([] {}), "sync onto the queue that is running the caller");
}

// A sync that closes a cycle of queues waiting for each other.
struct SyncCycle {
    // Used as the instance name through the name generator.
    std::string name;
    std::function<void()> run;
    // A death-test regex matched against the program's output.
    std::string message;
};

void PrintTo(const SyncCycle& cycle, std::ostream* os) {
    *os << cycle.name;
}

class SyncCycleDeathTest : public testing::TestWithParam<SyncCycle> {};

TEST_P(SyncCycleDeathTest, StopsTheProgramNamingTheQueues) {
    EXPECT_DEATH(
        {
            startWatchdog();
            GetParam().run();
            RunLoop::main().run();  // serves the main queue until the cycle stops the program
        },
        GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Dispatch, SyncCycleDeathTest,
    testing::Values(
        SyncCycle{"MainThroughAQueue",
                  [] {
                      auto queue = DispatchQueue::create("test.inner");
                      // The main thread waits on test.inner, and the block then syncs back to
                      // main, so the cycle reads test.inner -> main-thread -> test.inner.
                      queue->sync([] { DispatchQueue::main()->sync([] {}); });
                  },
                  "sync onto a queue that waits for the caller would deadlock "
                  "\\(test.inner -> main-thread -> test.inner\\)"},
        SyncCycle{"TwoQueues",
                  [] {
                      auto a = DispatchQueue::create("test.a");
                      auto b = DispatchQueue::create("test.b");
                      // a waits on b and b's block syncs onto a, so the message starts from b:
                      // test.b -> test.a -> test.b.
                      a->sync([&] { b->sync([&] { a->sync([] {}); }); });
                  },
                  "sync onto a queue that waits for the caller would deadlock \\(test.b -> test.a -> test.b\\)"},
        SyncCycle{"ThreeQueuesFromAWorker",
                  [] {
                      auto a = DispatchQueue::create("test.a");
                      auto b = DispatchQueue::create("test.b");
                      auto c = DispatchQueue::create("test.c");
                      // async lets the main thread go on to RunLoop::main().run(). Capturing by
                      // value gives the blocks their own shared_ptr copies, keeping the queues
                      // alive after this lambda returns.
                      a->async([=] { b->sync([=] { c->sync([=] { a->sync([] {}); }); }); });
                  },
                  "would deadlock \\(test.c -> test.a -> test.b -> test.c\\)"}),
    [](const testing::TestParamInfo<SyncCycle>& info) { return info.param.name; });

}  // namespace
