#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "reactive/DisposeBag.h"
#include "reactive/EventRelay.h"
#include "reactive/ValueRelay.h"
#include "support/Latch.h"

namespace {

using namespace std::chrono_literals;

// One accepted value: which thread accepted it and that thread's running count.
using Tick = std::pair<int, int>;

TEST(ValueRelay, HandsTheCurrentValueFirstThenLaterOnesOnTheAcceptingThread) {
    ValueRelay<int> relay(7);
    EXPECT_EQ(relay.value(), 7);

    std::vector<std::pair<int, std::thread::id>> seen;
    Disposable subscription = relay.asObservable().subscribe(
        [&](const int& v) { seen.emplace_back(v, std::this_thread::get_id()); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 7);

    std::thread::id acceptor;
    std::thread([&] {
        acceptor = std::this_thread::get_id();
        relay.accept(8);
        // Delivered before accept returned.
        EXPECT_EQ(seen.size(), 2u);
    }).join();
    EXPECT_EQ(relay.value(), 8);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(8, acceptor));
    subscription.dispose();
}

TEST(EventRelay, KeepsNothingAndHandsLaterValuesToCurrentSubscribers) {
    EventRelay<std::shared_ptr<const int>> relay;
    relay.accept(std::make_shared<const int>(1));  // nobody listens: dropped

    std::vector<int> first;
    std::vector<int> second;
    DisposeBag bag;
    relay.asObservable().subscribe([&](const auto& v) { first.push_back(*v); }).disposed(bag);
    EXPECT_TRUE(first.empty());
    relay.accept(std::make_shared<const int>(2));
    relay.asObservable().subscribe([&](const auto& v) { second.push_back(*v); }).disposed(bag);
    relay.accept(std::make_shared<const int>(3));

    EXPECT_EQ(first, (std::vector<int>{2, 3}));
    EXPECT_EQ(second, (std::vector<int>{3}));
}

// Several threads accept distinguishable values while others subscribe and dispose. A
// subscriber made before any accept records the relay's order; every later subscriber must see
// a run of that order without gaps: its first value is the one current when it subscribed, then
// each later value once, in order, up to the end (or up to its disposal).
TEST(ValueRelay, EverySubscriberSeesItsCurrentValueThenEveryLaterValueInOrder) {
    constexpr int kAcceptors = 4;
    constexpr int kCount = 1500;
    constexpr int kSubscribers = 3;
    constexpr int kRounds = 8;
    constexpr int kTotal = kAcceptors * kCount;

    ValueRelay<Tick> relay({-1, 0});
    std::vector<Tick> order;  // handler calls never overlap; read after every thread joined
    Disposable recorder =
        relay.asObservable().subscribe([&](const Tick& t) { order.push_back(t); });

    struct Log {
        std::vector<Tick> ticks;
        bool disposed = false;
    };
    std::mutex logsMutex;
    std::vector<std::shared_ptr<Log>> logs;
    std::atomic<int> accepted{0};
    std::atomic<bool> go{false};

    std::vector<std::thread> threads;
    for (int t = 0; t < kAcceptors; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 1; i <= kCount; ++i) {
                relay.accept({t, i});
                accepted.fetch_add(1);
            }
        });
    }
    for (int s = 0; s < kSubscribers; ++s) {
        threads.emplace_back([&, s] {
            Disposable previous;
            for (int round = 0; round < kRounds; ++round) {
                // Spread the subscriptions over the whole run.
                const int due = kTotal * (round * kSubscribers + s) / (kRounds * kSubscribers + 1);
                while (accepted.load() < due) {
                    std::this_thread::yield();
                }
                auto log = std::make_shared<Log>();
                Disposable current = relay.asObservable().subscribe(
                    [log](const Tick& t) { log->ticks.push_back(t); });
                // Every other subscription ends while values still arrive.
                if (round % 2 == 1) {
                    previous.dispose();
                }
                previous = current;
                std::lock_guard lock(logsMutex);
                logs.push_back(log);
            }
        });
    }
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }
    recorder.dispose();

    // The recorder saw the initial value, then every thread's values once and in its order.
    ASSERT_EQ(order.size(), static_cast<size_t>(kTotal + 1));
    EXPECT_EQ(order[0], Tick(-1, 0));
    std::vector<int> last(kAcceptors, 0);
    std::map<Tick, size_t> position;
    for (size_t i = 1; i < order.size(); ++i) {
        ASSERT_EQ(order[i].second, last[order[i].first] + 1) << "thread " << order[i].first;
        last[order[i].first] = order[i].second;
        position[order[i]] = i;
    }
    position[order[0]] = 0;

    ASSERT_EQ(logs.size(), static_cast<size_t>(kSubscribers * kRounds));
    int disposedEarly = 0;
    for (const auto& log : logs) {
        ASSERT_FALSE(log->ticks.empty());
        const size_t start = position.at(log->ticks[0]);
        for (size_t k = 0; k < log->ticks.size(); ++k) {
            ASSERT_LT(start + k, order.size());
            ASSERT_EQ(log->ticks[k], order[start + k])
                << "subscriber lost, repeated or reordered a value";
        }
        if (start + log->ticks.size() < order.size()) {
            ++disposedEarly;
        }
    }
    // Only disposed subscriptions may stop short of the last value.
    EXPECT_LE(disposedEarly, kSubscribers * kRounds / 2);
}

TEST(ValueRelay, AHandlerMayAcceptIntoItsOwnRelayAndSubscribeToIt) {
    ValueRelay<int> relay(0);
    std::vector<int> counter;
    std::vector<int> watcher;
    std::vector<int> late;
    DisposeBag bag;
    relay.asObservable()
        .subscribe([&](const int& v) {
            counter.push_back(v);
            if (v > 0 && v < 5) {
                relay.accept(v + 1);  // delivered after this call returns
                EXPECT_EQ(counter.back(), v);
            }
            if (v == 3) {
                relay.asObservable()
                    .subscribe([&](const int& w) { late.push_back(w); })
                    .disposed(bag);
            }
        })
        .disposed(bag);
    relay.asObservable().subscribe([&](const int& v) { watcher.push_back(v); }).disposed(bag);

    relay.accept(1);
    EXPECT_EQ(counter, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(watcher, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(late, (std::vector<int>{4, 5}));
    EXPECT_EQ(relay.value(), 5);
}

TEST(ValueRelay, AHandlerMayDisposeItsOwnSubscription) {
    ValueRelay<int> relay(0);
    std::vector<int> seen;
    std::vector<int> other;
    auto self = std::make_shared<Disposable>();
    *self = relay.asObservable().subscribe(
        [&seen, &relay, weakSelf = std::weak_ptr<Disposable>(self)](const int& v) {
            seen.push_back(v);
            if (v == 2) {
                relay.accept(3);  // queued behind this call before the dispose: must not arrive
                weakSelf.lock()->dispose();
            }
        });
    Disposable watcher = relay.asObservable().subscribe([&](const int& v) { other.push_back(v); });

    relay.accept(1);
    relay.accept(2);
    relay.accept(4);
    EXPECT_TRUE(self->isDisposed());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(other, (std::vector<int>{0, 1, 2, 3, 4}));
    watcher.dispose();
}

TEST(Disposable, DisposingIsIdempotentFromManyThreadsAtOnceAndStopsTheHandler) {
    ValueRelay<int> relay(0);
    std::atomic<int> calls{0};
    std::atomic<int> teardowns{0};
    Disposable subscription =
        relay.asObservable().subscribe([&](const int&) { calls.fetch_add(1); });
    Disposable action = Disposable::create([&] { teardowns.fetch_add(1); });

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < 200; ++i) {
                relay.accept(t * 1000 + i);
                if (i == 100) {
                    subscription.dispose();
                    action.dispose();
                }
            }
        });
    }
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(subscription.isDisposed());
    EXPECT_EQ(teardowns.load(), 1);
    const int before = calls.load();
    relay.accept(-1);
    subscription.dispose();
    EXPECT_EQ(calls.load(), before);
    EXPECT_TRUE(Disposable().isDisposed());
    Disposable().dispose();  // an empty disposable does nothing
}

TEST(ValueRelay, ReleasesTheHandlerWhenDisposedOrWhenTheRelayGoes) {
    auto owned = std::make_shared<int>(0);
    std::weak_ptr<int> captured = owned;
    auto relay = std::make_unique<ValueRelay<bool>>(false);
    Disposable first = relay->asObservable().subscribe([owned](const bool&) {});
    Disposable second = relay->asObservable()
                            .filter([owned](const bool& v) { return v; })
                            .subscribe([](const bool&) {});
    owned.reset();

    first.dispose();
    EXPECT_FALSE(captured.expired());  // still held by the second subscription
    relay.reset();                     // the relay's subscribers go with it
    EXPECT_TRUE(captured.expired());
    second.dispose();  // after the relay went: nothing to detach
}

// A handler that has started on another thread has returned by the time dispose() returns, so
// nothing of it runs after: the handler goes on only once the disposing thread is on its way.
TEST(Disposable, DisposeReturnsAfterTheHandlerRunningOnAnotherThread) {
    for (int round = 0; round < 20; ++round) {
        EventRelay<int> relay;
        Latch entered;
        Latch disposing;
        std::atomic<bool> returned{false};
        Disposable subscription = relay.asObservable().subscribe([&](const int&) {
            entered.open();
            disposing.wait();
            returned = true;
        });
        std::thread emitter([&] { relay.accept(1); });
        ASSERT_TRUE(entered.wait());
        disposing.open();
        subscription.dispose();
        EXPECT_TRUE(returned.load()) << "round " << round;
        emitter.join();
    }
}

// A handler that waits for the disposing thread, through a sync onto the main queue, does not
// hold dispose() up: it has visibly started, and waiting for it would deadlock.
TEST(Disposable, DisposeDoesNotWaitForAHandlerThatWaitsForTheDisposingThread) {
    EventRelay<int> relay;
    Latch entered;
    std::atomic<bool> synced{false};
    Disposable subscription = relay.asObservable().subscribe([&](const int&) {
        entered.open();
        DispatchQueue::main()->sync([] {});
        synced = true;
    });
    auto emitter = DispatchQueue::create("test.reactive.syncing");
    emitter->async([&] { relay.accept(1); });
    ASSERT_TRUE(entered.wait());
    subscription.dispose();  // on the main thread, which the handler waits for
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return synced.load(); }, 10s));
}

}  // namespace
