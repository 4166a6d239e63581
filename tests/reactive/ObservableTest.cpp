/*
 * Tests for observable chains built on ValueRelay and EventRelay: filter, observeOnMain,
 * subscribe, bindTo and bind, with subscriptions ended through Disposable and DisposeBag. Values
 * are accepted on spawned threads or dispatch queues, while the main thread drives RunLoop::main()
 * with runUntil and drain so that queued main-queue deliveries actually run. The cases check three
 * things: a filter runs on the emitting thread, main-queue deliveries keep accept order, and a
 * delivery already queued never reaches its handler once its subscription or bag has ended,
 * whichever thread ends it. Latches force the interleavings that timing alone would not produce.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "foundation/Thread.h"
#include "reactive/DisposeBag.h"
#include "reactive/EventRelay.h"
#include "reactive/ValueRelay.h"
#include "support/Latch.h"

namespace {

using namespace std::chrono_literals;

// A named predicate, so filter can take a plain function as well as a lambda, as the parameterised
// suite below does.
bool isTrue(const bool& value) {
    return value;
}

// Leaves no main-queue block of one test for the next.
class Observables : public testing::Test {
protected:
    void TearDown() override { RunLoop::main().drain(); }
};

// A ValueRelay hands over its current value at subscription, so the first predicate call happens
// here on the main thread. The three accepts are tested on the worker, and only the two true
// values are queued for the main run loop.
TEST_F(Observables, FilterTestsOnTheEmittingThreadBeforeTheHopToMain) {
    ValueRelay<bool> relay(false);
    std::vector<std::thread::id> testedOn;  // the predicate's calls never overlap
    std::vector<bool> delivered;
    bool deliveredOffMain = false;
    DisposeBag bag;
    relay.asObservable()
        .filter([&](const bool& v) {
            testedOn.push_back(std::this_thread::get_id());
            return isTrue(v);
        })
        .observeOnMain()
        .subscribe([&](const bool& v) {
            deliveredOffMain = deliveredOffMain || !Thread::isMainThread();
            delivered.push_back(v);
        })
        .disposed(bag);

    // Written by the worker and read only after join, which orders the write before the reads
    // below.
    std::thread::id emitter;
    std::thread([&] {
        emitter = std::this_thread::get_id();
        relay.accept(true);
        relay.accept(false);
        relay.accept(true);
    }).join();

    ASSERT_EQ(testedOn.size(), 4u);  // the initial false, then three accepts
    EXPECT_EQ(testedOn[0], std::this_thread::get_id());
    for (size_t i = 1; i < testedOn.size(); ++i) {
        EXPECT_EQ(testedOn[i], emitter);
    }
    EXPECT_TRUE(delivered.empty());  // nothing reaches the handler before the main queue runs
    // runUntil pumps the main run loop until both true values have been delivered, and gives up
    // after ten seconds.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return delivered.size() == 2; }, 10s));
    EXPECT_EQ(RunLoop::main().drain(), 0u);  // the false values never went to the main queue
    EXPECT_EQ(delivered, (std::vector<bool>{true, true}));
    EXPECT_FALSE(deliveredOffMain);
}

// The subscription ends on another thread while the predicate decides: the handler never runs.
TEST_F(Observables, AFilteredValueIsNotHandedOnOnceDisposeReturned) {
    EventRelay<int> relay;
    Latch testing;
    Latch disposed;
    std::atomic<int> handled{0};
    // The testing latch shows that the predicate has started on the emitter thread. The predicate
    // then blocks on disposed, which opens only after dispose() has returned, so the filter
    // decides strictly after the subscription ended.
    Disposable subscription = relay.asObservable()
                                  .filter([&](const int&) {
                                      testing.open();
                                      return disposed.wait();
                                  })
                                  .subscribe([&](const int&) { handled.fetch_add(1); });
    std::thread emitter([&] { relay.accept(1); });
    ASSERT_TRUE(testing.wait());
    subscription.dispose();
    disposed.open();
    emitter.join();
    EXPECT_EQ(handled.load(), 0);
}

TEST_F(Observables, ObserveOnMainDeliversAsynchronouslyOnTheMainThreadInOrder) {
    constexpr int kValues = 1000;
    // Each value is a shared_ptr to a const int, and order is checked through the pointed-to ints
    // 0 to 999.
    EventRelay<std::shared_ptr<const int>> relay;
    std::vector<int> seen;
    bool offMain = false;
    Disposable subscription = relay.asObservable().observeOnMain().subscribe([&](const auto& v) {
        offMain = offMain || !Thread::isMainThread();
        seen.push_back(*v);
    });

    relay.accept(std::make_shared<const int>(0));  // from the main thread: still asynchronous
    EXPECT_TRUE(seen.empty());
    // The worker accepts 1 to 999 after the main thread's 0, and the handler must still see 0
    // first, then the rest in accept order.
    auto worker = DispatchQueue::create("test.reactive.emitter");
    worker->async([&] {
        for (int i = 1; i < kValues; ++i) {
            relay.accept(std::make_shared<const int>(i));
        }
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return seen.size() == kValues; }, 10s));
    for (int i = 0; i < kValues; ++i) {
        ASSERT_EQ(seen[i], i);
    }
    EXPECT_FALSE(offMain);
    subscription.dispose();
}

// How a subscription ends while its main-queue delivery is already queued.
struct QueuedDisposal {
    // Also printed by PrintTo and used as the generated test-name suffix.
    std::string name;
    // Ends the subscription under test, either by disposing it directly or by resetting the
    // unique_ptr that owns its bag.
    std::function<void(Disposable&, std::unique_ptr<DisposeBag>&)> end;
};

// Lets gtest show a parameter by its name instead of its raw bytes.
void PrintTo(const QueuedDisposal& disposal, std::ostream* os) {
    *os << disposal.name;
}

class QueuedDeliveries : public Observables, public testing::WithParamInterface<QueuedDisposal> {};

// Two identical filtered main-queue subscriptions share one relay. The initial false is filtered
// out, so only the worker's true queues one delivery for each. The control proves that its queued
// delivery does run, so ended staying 0 shows the ended subscription's delivery was dropped rather
// than never queued.
TEST_P(QueuedDeliveries, ADeliveryQueuedBeforeTheSubscriptionEndedNeverRuns) {
    ValueRelay<bool> relay(false);
    auto bag = std::make_unique<DisposeBag>();
    int ended = 0;
    int kept = 0;
    Disposable subscription = relay.asObservable().filter(isTrue).observeOnMain().subscribe(
        [&](const bool&) { ++ended; });
    subscription.disposed(*bag);
    Disposable control =
        relay.asObservable().filter(isTrue).observeOnMain().subscribe([&](const bool&) { ++kept; });

    std::thread([&] { relay.accept(true); }).join();  // both deliveries are queued now
    GetParam().end(subscription, bag);
    EXPECT_TRUE(subscription.isDisposed());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return kept == 1; }, 10s));
    // Runs any main-queue blocks still pending, so a late delivery to the ended subscription would
    // show up in ended.
    RunLoop::main().drain();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(kept, 1);
    control.dispose();
}

INSTANTIATE_TEST_SUITE_P(
    Reactive, QueuedDeliveries,
    testing::Values(
        QueuedDisposal{"DisposedOnTheMainThread", [](Disposable& d, auto&) { d.dispose(); }},
        QueuedDisposal{"BagDestroyedOnTheMainThread", [](Disposable&, auto& bag) { bag.reset(); }},
        QueuedDisposal{"BagDestroyedOnAWorker",
                       [](Disposable&, auto& bag) {
                           // sync blocks the main thread until the worker has destroyed the bag,
                           // so the bag is gone before isDisposed is checked.
                           DispatchQueue::create("test.reactive.bag")->sync([&] { bag.reset(); });
                       }}),
    [](const testing::TestParamInfo<QueuedDisposal>& info) { return info.param.name; });

// Both subscriptions have a delivery of the same value on the main queue. The first handler runs
// first and disposes later, so the second delivery, already queued, must be skipped.
TEST_F(Observables, AnEarlierMainQueueDeliveryMayEndALaterQueuedOne) {
    EventRelay<int> relay;
    DisposeBag bag;
    Disposable later;
    std::vector<int> first;
    std::vector<int> second;
    relay.asObservable()
        .observeOnMain()
        .subscribe([&](const int& v) {
            first.push_back(v);
            later.dispose();  // the screen goes while the next delivery is queued
        })
        .disposed(bag);
    // later is assigned before any accept, so the first handler's dispose always reaches the real
    // subscription.
    later =
        relay.asObservable().observeOnMain().subscribe([&](const int& v) { second.push_back(v); });
    later.disposed(bag);

    std::thread([&] { relay.accept(1); }).join();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !first.empty(); }, 10s));
    RunLoop::main().drain();
    EXPECT_EQ(first, (std::vector<int>{1}));
    EXPECT_TRUE(second.empty());
}

// The bag dies on a worker while other threads keep accepting; once its destructor has returned
// no handler runs, neither at once nor from the main queue.
TEST_F(Observables, ADisposeBagDestroyedOnAnotherThreadEndsEverySubscription) {
    ValueRelay<int> relay(0);
    std::atomic<int> direct{0};
    std::atomic<int> accepted{0};
    std::atomic<bool> stop{false};
    int onMain = 0;
    auto bag = std::make_unique<DisposeBag>();
    // Three direct and three main-queue subscriptions go into one bag, and each receives the
    // relay's current 0 at once or through the main queue.
    for (int i = 0; i < 3; ++i) {
        relay.asObservable().subscribe([&](const int&) { direct.fetch_add(1); }).disposed(*bag);
        relay.asObservable()
            .observeOnMain()
            .subscribe([&](const int&) { ++onMain; })
            .disposed(*bag);
    }
    // Runs the three queued deliveries of the initial 0 and then clears the count, so onMain
    // counts only accepted values.
    RunLoop::main().drain();
    onMain = 0;

    std::vector<std::thread> acceptors;
    for (int t = 0; t < 3; ++t) {
        acceptors.emplace_back([&] {
            for (int i = 1; !stop.load(); ++i) {
                relay.accept(i);
                accepted.fetch_add(1);
            }
        });
    }
    // runUntil pumps the main queue while it waits, so main-queue handlers run before the bag
    // goes; 300 direct calls is about 100 accepts spread over three subscriptions.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return direct.load() > 300; }, 10s));
    auto worker = DispatchQueue::create("test.reactive.bag");
    // sync returns only after the bag's destructor has returned on the worker, which is the point
    // after which no handler may run.
    worker->sync([&] { bag.reset(); });
    const int afterDisposal = direct.load();
    onMain = 0;  // what was delivered before; the queued rest must not arrive
    const int acceptedBefore = accepted.load();
    // Waiting for more than 1000 further accepts, while pumping the main queue, gives any late
    // direct call or queued main delivery the chance to show up.
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return accepted.load() > acceptedBefore + 1000; }, 10s));
    stop = true;
    for (auto& acceptor : acceptors) {
        acceptor.join();
    }
    RunLoop::main().drain();
    EXPECT_EQ(direct.load(), afterDisposal);
    EXPECT_EQ(onMain, 0);
}

// When the bag is destroyed it disposes its entries in insertion order. An entry added during that
// run is disposed inside the insertion itself, so "late" comes before "inserted", and both come
// before the later entry "second".
TEST(DisposeBag, InsertingIntoABagThatIsDisposingDisposesAtOnce) {
    std::vector<std::string> events;
    {
        DisposeBag bag;
        Disposable::create([&] {
            events.push_back("first");
            Disposable::create([&] { events.push_back("late"); }).disposed(bag);
            events.push_back("inserted");
        }).disposed(bag);
        bag.insert(Disposable::create([&] { events.push_back("second"); }));
        // Inserting into a live bag runs nothing; only the bag's destruction at the closing brace
        // disposes.
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"first", "late", "inserted", "second"}));
}

// bindTo sets on the main thread. When it is called there with nothing queued, it sets directly;
// otherwise the value goes through the main queue behind earlier values.
TEST_F(Observables, TheUiBindingSetsOnTheMainThreadInOrder) {
    ValueRelay<std::shared_ptr<const std::string>> image(
        std::make_shared<const std::string>("empty"));
    std::vector<std::string> set;  // the "view property" history
    bool offMain = false;
    DisposeBag bag;
    image.asObservable()
        .bindTo([&](const std::shared_ptr<const std::string>& v) {
            offMain = offMain || !Thread::isMainThread();
            set.push_back(*v);
        })
        .disposed(bag);
    // Subscribed on the main thread: the current value is set at once.
    EXPECT_EQ(set, (std::vector<std::string>{"empty"}));

    auto videoQueue = DispatchQueue::create("test.reactive.video");
    // sync returns after accept, but the value has only been queued for the main thread, which was
    // blocked in sync the whole time.
    videoQueue->sync([&] { image.accept(std::make_shared<const std::string>("frame 1")); });
    EXPECT_EQ(set.size(), 1u);  // hopping to the main queue
    // A value accepted on the main thread waits behind the earlier one still on its way.
    image.accept(std::make_shared<const std::string>("frame 2"));
    EXPECT_EQ(set.size(), 1u);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return set.size() == 3; }, 10s));
    EXPECT_EQ(set, (std::vector<std::string>{"empty", "frame 1", "frame 2"}));
    // With nothing on its way, a value accepted on the main thread is set before accept returns.
    image.accept(std::make_shared<const std::string>("frame 3"));
    EXPECT_EQ(set.back(), "frame 3");
    EXPECT_FALSE(offMain);
}

TEST_F(Observables, BindAcceptsEveryValueIntoARelayItDoesNotKeepAlive) {
    EventRelay<int> source;
    // Owned by a unique_ptr so it can be destroyed while the binding still exists.
    auto target = std::make_unique<ValueRelay<int>>(0);
    std::vector<int> seen;
    Disposable watch = target->asObservable().subscribe([&](const int& v) { seen.push_back(v); });
    // Only even values pass, so accept(1) never reaches the target, and watch records the initial
    // 0, then 2 and 4.
    Disposable binding =
        source.asObservable().filter([](const int& v) { return v % 2 == 0; }).bind(*target);

    source.accept(1);
    source.accept(2);
    source.accept(4);
    EXPECT_EQ(target->value(), 4);
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 4}));
    watch.dispose();
    // watch is disposed first, so no subscription to the target outlives it.
    target.reset();
    source.accept(6);  // the target is gone: dropped
    binding.dispose();

    // For a ValueRelay source, bind delivers the current 5 during the bind call itself, before any
    // accept.
    ValueRelay<int> from(5);
    ValueRelay<int> to(0);
    DisposeBag bag;
    from.asObservable().bind(to).disposed(bag);
    EXPECT_EQ(to.value(), 5);  // a value relay's current value goes first
}

}  // namespace
