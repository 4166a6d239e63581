#pragma once

#include <memory>
#include <utility>

#include "reactive/Observable.h"
#include "reactive/RelayCore.h"

// Any thread.
// A relay that holds a current value. accept(v) makes v current at once and hands it to every
// current subscriber on the calling thread; a new subscriber receives the current value first,
// then every later value: each once, in the order accepted, also while other threads accept.
// Handlers run with no lock of the relay held, so they may accept into the same relay,
// subscribe, or dispose their own subscription.
//
// In the uncontended case a value is delivered on the thread that accepted it, before accept
// returns. When another thread is delivering to a subscriber at that moment (a concurrent
// accept, or a handler of that subscriber that accepts into this relay), the value is queued
// and that thread delivers it right after its own, so accept may return before then.
template <class T>
class ValueRelay {
public:
    explicit ValueRelay(T initial) : core_(std::make_shared<RelayCore<T>>(std::move(initial))) {}
    ValueRelay(const ValueRelay&) = delete;
    ValueRelay& operator=(const ValueRelay&) = delete;

    T value() const { return core_->value(); }
    void accept(const T& value) { core_->accept(value); }
    Observable<T> asObservable() const { return core_->asObservable(); }

private:
    friend class Observable<T>;
    // Shared with the observables made from this relay.
    const std::shared_ptr<RelayCore<T>> core_;
};
