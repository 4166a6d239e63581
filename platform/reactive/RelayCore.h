#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "reactive/Observable.h"
#include "reactive/Subscription.h"

// Any thread.
// The shared state behind ValueRelay and EventRelay: the current value (value relays only) and
// the subscribers, under one mutex. Handlers never run under that mutex.
//
// Order: accept() stores the value and, still under the mutex, hands it to every subscriber's
// serial delivery: the subscriber is claimed by the accepting thread when nobody is delivering
// to it, otherwise the value is queued behind the ones being delivered. After the mutex is
// released the claiming thread calls the handler and then delivers, in order, whatever others
// queued meanwhile. So each subscriber gets every value once, in the order of accept, and a
// handler that accepts into the same relay has its value delivered after it returns.
template <class T>
class RelayCore : public std::enable_shared_from_this<RelayCore<T>> {
public:
    using Handler = typename Observable<T>::Handler;

    // An event relay's state: no current value.
    RelayCore() : keepsValue_(false) {}
    // A value relay's state.
    explicit RelayCore(T initial) : keepsValue_(true), value_(std::move(initial)) {}
    RelayCore(const RelayCore&) = delete;
    RelayCore& operator=(const RelayCore&) = delete;

    // Value relays only.
    T value() const {
        std::lock_guard lock(mutex_);
        return *value_;
    }

    void accept(const T& value) {
        std::shared_ptr<const List> subscribers;
        std::optional<T> previous;  // let go outside the lock: its destructor may do anything
        std::uint64_t claimed = 0;  // bit i: this thread delivers `value` to subscriber i
        {
            std::lock_guard lock(mutex_);
            if (keepsValue_) {
                previous.emplace(std::exchange(*value_, value));
            }
            subscribers = subscribers_;
            for (std::size_t i = 0; i < subscribers->size(); ++i) {
                if ((*subscribers)[i]->claimOrQueue(value, i < kClaimable)) {
                    claimed |= std::uint64_t{1} << i;
                }
            }
        }
        for (std::size_t i = 0; i < subscribers->size(); ++i) {
            const bool mine = i < kClaimable && ((claimed >> i) & 1) != 0;
            (*subscribers)[i]->deliver(mine ? &value : nullptr);
        }
    }

    Observable<T> asObservable() {
        return Observable<T>(
            [core = this->shared_from_this()](Handler handler,
                                              const std::shared_ptr<Subscription>& subscription) {
                core->subscribe(std::move(handler), subscription);
            });
    }

private:
    class Subscriber;
    using List = std::vector<std::shared_ptr<Subscriber>>;
    // Subscribers whose claim fits the accept's bit mask; later ones always queue.
    static constexpr std::size_t kClaimable = 64;

    void subscribe(Handler handler, const std::shared_ptr<Subscription>& subscription) {
        // A value relay's new subscriber starts claimed by this thread, for the current value.
        auto subscriber =
            std::make_shared<Subscriber>(std::move(handler), subscription, keepsValue_);
        std::optional<T> first;
        std::shared_ptr<const List> previous;
        {
            std::lock_guard lock(mutex_);
            first = value_;
            auto next = std::make_shared<List>(*subscribers_);
            next->push_back(subscriber);
            previous = std::exchange(subscribers_, std::move(next));
        }
        subscription->setTeardown([core = this->weak_from_this(),
                                   weakSubscriber = std::weak_ptr<Subscriber>(subscriber)] {
            auto relay = core.lock();
            auto gone = weakSubscriber.lock();
            if (relay && gone) {
                relay->remove(gone);
            }
        });
        if (first) {
            subscriber->deliver(&*first);
        }
    }

    void remove(const std::shared_ptr<Subscriber>& subscriber) {
        std::shared_ptr<const List> previous;  // may hold the last reference to the handler
        {
            std::lock_guard lock(mutex_);
            auto next = std::make_shared<List>();
            next->reserve(subscribers_->size());
            for (const auto& each : *subscribers_) {
                if (each != subscriber) {
                    next->push_back(each);
                }
            }
            previous = std::exchange(subscribers_, std::move(next));
        }
    }

    const bool keepsValue_;
    mutable std::mutex mutex_;
    std::optional<T> value_;
    // Replaced as a whole when a subscriber comes or goes, so accept copies it cheaply.
    std::shared_ptr<const List> subscribers_ = std::make_shared<const List>();
};

// Any thread.
// One subscriber of a relay: its handler and its serial delivery (the values queued for it and
// whether a thread is delivering to it right now).
template <class T>
class RelayCore<T>::Subscriber {
public:
    Subscriber(Handler handler, std::shared_ptr<Subscription> subscription, bool claimed)
        : handler_(std::move(handler)),
          subscription_(std::move(subscription)),
          delivering_(claimed) {}

    // Under the relay's mutex. Returns true when the caller claims the delivery of `value`
    // (nobody delivers now and nothing waits); otherwise queues it for the thread that delivers.
    bool claimOrQueue(const T& value, bool mayClaim) {
        std::lock_guard lock(mutex_);
        if (mayClaim && !delivering_ && queued_.empty()) {
            delivering_ = true;
            return true;
        }
        queued_.push_back(value);
        return false;
    }

    // Outside every lock. Delivers the caller's claimed value (if any), then everything queued,
    // in order; returns at once when another thread is delivering, which delivers the queue.
    void deliver(const T* claimed) {
        if (claimed != nullptr) {
            call(*claimed);
        }
        std::unique_lock lock(mutex_);
        if (claimed == nullptr) {
            if (delivering_) {
                return;
            }
            delivering_ = true;
        }
        while (!queued_.empty()) {
            {
                T next = std::move(queued_.front());
                queued_.pop_front();
                lock.unlock();
                call(next);
            }
            lock.lock();
        }
        delivering_ = false;
    }

private:
    // A disposed subscription's chain is not entered (its handler is guarded by the
    // subscription itself, see Observable::subscribe).
    void call(const T& value) const {
        if (!subscription_->isDisposed()) {
            handler_(value);
        }
    }

    const Handler handler_;
    const std::shared_ptr<Subscription> subscription_;
    std::mutex mutex_;
    std::deque<T> queued_;
    bool delivering_;
};
