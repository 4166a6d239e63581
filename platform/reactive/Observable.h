#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "dispatch/DispatchQueue.h"
#include "foundation/Thread.h"
#include "reactive/Disposable.h"
#include "reactive/Subscription.h"

template <class T>
class ValueRelay;
template <class T>
class EventRelay;

// Any thread.
// A stream of values of T. It holds its source (a relay), never a subscription; every operator
// returns a new Observable over the same source, and every subscribe makes one subscription
// through the whole chain. The calls of one subscription's handler never overlap, come in the
// source's order and run on the thread the source delivers on, unless an operator moves them to
// the main thread. Handlers receive values by const reference and must not throw.
template <class T>
class Observable {
public:
    using Handler = std::function<void(const T&)>;
    using Predicate = std::function<bool(const T&)>;
    // Attaches a handler to the source on behalf of a subscription.
    using Attach = std::function<void(Handler, const std::shared_ptr<Subscription>&)>;

    explicit Observable(Attach attach) : attach_(std::move(attach)) {}

    // Calls `onNext` for every value until the returned disposable is disposed: once dispose()
    // has returned, no call of `onNext` starts, whatever operators lie between it and the source.
    Disposable subscribe(Handler onNext) const {
        auto subscription = std::make_shared<Subscription>();
        attach_(
            [subscription, onNext = std::move(onNext)](const T& value) {
                subscription->run([&] { onNext(value); });
            },
            subscription);
        return Disposable(std::move(subscription));
    }

    // Passes on the values that pass `predicate`; the test runs on the emitting thread.
    Observable filter(Predicate predicate) const {
        return Observable([attach = attach_, predicate = std::move(predicate)](
                              Handler handler, const std::shared_ptr<Subscription>& subscription) {
            attach(
                [predicate, handler = std::move(handler)](const T& value) {
                    if (predicate(value)) {
                        handler(value);
                    }
                },
                subscription);
        });
    }

    // Delivers every value asynchronously on the main queue, in order. A delivery still queued
    // when the subscription is disposed is dropped: it tests the subscription on the main
    // thread before it calls the handler.
    Observable observeOnMain() const { return onMain(false); }

    // Accepts every value into `relay`. The binding does not keep the relay alive; once the
    // relay has gone, values are dropped.
    Disposable bind(ValueRelay<T>& relay) const { return bindCore(relay.core_); }
    Disposable bind(EventRelay<T>& relay) const { return bindCore(relay.core_); }

    // The UI binding: calls `setter`, which sets a view's property, on the main thread for every
    // value, in order. A value that arrives on the main thread while no earlier value is still
    // on its way there is set at once; any other goes through the main queue asynchronously.
    Disposable bindTo(Handler setter) const { return onMain(true).subscribe(std::move(setter)); }

private:
    template <class Core>
    Disposable bindCore(const std::shared_ptr<Core>& core) const {
        return subscribe([target = std::weak_ptr<Core>(core)](const T& value) {
            if (auto relay = target.lock()) {
                relay->accept(value);
            }
        });
    }

    // Moves the handler's calls to the main thread; `immediateOnMain` lets a value that arrives
    // on the main thread with no earlier hop pending run at once.
    Observable onMain(bool immediateOnMain) const {
        return Observable([attach = attach_, immediateOnMain](
                              Handler handler, const std::shared_ptr<Subscription>& subscription) {
            struct Hop {
                explicit Hop(Handler h) : handler(std::move(h)) {}
                const Handler handler;
                std::atomic<int> queued{0};  // hops submitted to the main queue, not yet run
            };
            auto hop = std::make_shared<Hop>(std::move(handler));
            attach(
                [hop, subscription, immediateOnMain](const T& value) {
                    if (immediateOnMain && hop->queued.load() == 0 && Thread::isMainThread()) {
                        if (!subscription->isDisposed()) {
                            hop->handler(value);
                        }
                        return;
                    }
                    hop->queued.fetch_add(1);
                    DispatchQueue::main()->async([hop, subscription, value] {
                        hop->queued.fetch_sub(1);
                        if (!subscription->isDisposed()) {
                            hop->handler(value);
                        }
                    });
                },
                subscription);
        });
    }

    Attach attach_;
};
