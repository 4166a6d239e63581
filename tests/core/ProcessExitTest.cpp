// Process exit while work is in flight: exit neither hangs nor touches what it has destroyed,
// wherever it is called from and whatever still runs.
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "support/ExitWatchdog.h"
#include "support/Latch.h"

namespace {
// While set, starting a thread fails as it does at the process's thread limit.
std::atomic<bool> threadStartsFail{false};
}  // namespace

// Every thread of this test program starts here: the next definition in the search order (the
// C library's, or a sanitizer's) starts it unless starts are set to fail.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (threadStartsFail.load()) {
        return EAGAIN;
    }
    return next(thread, attributes, start, argument);
}

namespace {

using namespace std::chrono_literals;
using ProcessExitDeathTest = testing::Test;

TEST_F(ProcessExitDeathTest, ExitFromAQueueBlockEndsTheProcess) {
    EXPECT_EXIT(runThenExit([] {
                    DispatchQueue::create("test.exit.block")->async([] { std::exit(0); });
                    RunLoop::main().run();  // nothing stops it: only the block's exit ends this
                }),
                testing::ExitedWithCode(0), "");
}

TEST_F(ProcessExitDeathTest, ExitWhileAnotherThreadKeepsSubmittingToNewQueues) {
    EXPECT_EXIT(runThenExit([] {
                    static std::atomic<int> submitted{0};
                    std::thread([] {
                        for (;;) {
                            DispatchQueue::create("test.exit.busy")->async([] {});
                            submitted.fetch_add(1);
                        }
                    }).detach();
                    RunLoop::main().runUntil([] { return submitted.load() > 1000; }, 30s);
                }),
                testing::ExitedWithCode(0), "");
}

// A queue that finds no thread to start waits for one the pool has; async throws nothing, and
// exit does not wait for the thread that could not start.
TEST_F(ProcessExitDeathTest, AtTheThreadLimitWorkWaitsForAThreadThePoolHas) {
    EXPECT_EXIT(runThenExit([] {
                    DispatchQueue::create("test.limit.warm")->sync([] {});  // the pool has a thread
                    threadStartsFail = true;
                    Latch entered;
                    Latch release;
                    Latch ran;
                    auto busy = DispatchQueue::create("test.limit.busy");
                    busy->async([&] {
                        entered.open();
                        release.wait();
                    });
                    if (!entered.wait()) {
                        std::exit(2);
                    }
                    auto next = DispatchQueue::create("test.limit.next");
                    next->async([&] { ran.open(); });  // no idle thread, none can start
                    release.open();
                    if (!ran.wait()) {
                        std::exit(3);
                    }
                    busy->sync([] {});
                }),
                testing::ExitedWithCode(0), "");
}

}  // namespace
