#pragma once

#include <functional>
#include <memory>

#include "reactive/Subscription.h"

class DisposeBag;

// Any thread.
// The handle of one subscription, or of one action to run when disposed. Copies share what
// they dispose. Letting every handle go does not dispose: a subscription lives until it is
// disposed or its source goes, so keep the handle (in a DisposeBag) to end it.
class Disposable {
public:
    // Disposes nothing; counts as disposed.
    Disposable() = default;
    explicit Disposable(std::shared_ptr<Subscription> subscription);
    // A disposable that runs `action` once, on the thread that first disposes it.
    static Disposable create(std::function<void()> action);

    // Idempotent and safe from any thread at once. When it returns, no handler of the
    // subscription starts again, including values already queued for the main queue. It does
    // not wait for a handler that is running on another thread at that moment (so disposing
    // can never deadlock against a handler); a handler may dispose its own subscription.
    void dispose() const;
    bool isDisposed() const;

    // Hands the disposable to `bag`, which disposes it when the bag goes.
    void disposed(DisposeBag& bag) const;

private:
    std::shared_ptr<Subscription> subscription_;
};
