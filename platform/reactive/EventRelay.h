#pragma once

#include <memory>

#include "reactive/Observable.h"
#include "reactive/RelayCore.h"

// Any thread.
// A relay that passes values on and keeps none: accept(v) hands v to the current subscribers
// on the calling thread; a new subscriber receives only later values. Delivery follows the same
// rules as ValueRelay's (each value once, in the order accepted, no lock held by a handler).
template <class T>
class EventRelay {
public:
    EventRelay() : core_(std::make_shared<RelayCore<T>>()) {}
    EventRelay(const EventRelay&) = delete;
    EventRelay& operator=(const EventRelay&) = delete;

    void accept(const T& value) { core_->accept(value); }
    Observable<T> asObservable() const { return core_->asObservable(); }

private:
    friend class Observable<T>;
    // Shared with the observables made from this relay.
    const std::shared_ptr<RelayCore<T>> core_;
};
