#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "foundation/Thread.h"
#include "support/Latch.h"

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
    constexpr int kBlocks = 2000;
    std::vector<std::vector<int>> seen(kThreads);  // touched only by the queue's blocks
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> onMain{false};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i) {
                queue->async([&, t, i] {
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
    EXPECT_EQ(DispatchQueue::current(), nullptr);
}

TEST(DispatchQueue, SyncFromAWorkerToTheMainQueueWhileTheRunLoopRuns) {
    auto queue = DispatchQueue::create("test.hop");
    std::atomic<bool> done{false};
    std::atomic<bool> ranOnMain{false};
    std::shared_ptr<DispatchQueue> currentOnMain;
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
    std::thread([&] {
        for (int i = 0; i < 100; ++i) {
            DispatchQueue::main()->async([&order, i] { order.push_back(i); });
        }
        ran = true;
    }).join();
    EXPECT_TRUE(order.empty());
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

TEST(RunLoop, RunUntilReportsATimeoutAndAPredicateTurnedTrueElsewhere) {
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 20ms));
    std::atomic<bool> flag{false};
    std::thread setter([&] { flag = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return flag.load(); }, 10s));
    setter.join();
}

TEST(RunLoop, RunReturnsAfterStop) {
    auto queue = DispatchQueue::create("test.stop");
    int ranOnMain = 0;
    queue->async([&] {
        DispatchQueue::main()->sync([&] { ++ranOnMain; });
        RunLoop::main().stop();
    });
    RunLoop::main().run();
    EXPECT_EQ(ranOnMain, 1);
}

using DispatchQueueDeathTest = testing::Test;

TEST_F(DispatchQueueDeathTest, SyncOntoTheRunningQueueStopsTheProgram) {
    EXPECT_DEATH(
        {
            auto queue = DispatchQueue::create("test.self");
            queue->sync([&] { queue->sync([] {}); });
        },
        "sync onto the queue that is running the caller \\(test.self\\)");
}

TEST_F(DispatchQueueDeathTest, SyncOntoTheMainQueueFromTheMainThreadStopsTheProgram) {
    EXPECT_DEATH(DispatchQueue::main()->sync([] {}), "sync onto the queue that is running the caller");
}

}  // namespace
