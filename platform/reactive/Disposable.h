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
    // subscription starts again, through any operator, including values already queued for the
    // main queue; and a handler call in progress on another thread has returned: dispose waits
    // for it. It does not wait for a call on the calling thread (a handler may dispose its own
    // subscription), nor for one whose thread is blocked in a platform wait (a sync, another
    // dispose, a capture session's stop): that call has visibly started and may finish later,
    // and waiting for it could deadlock. So a handler must not block on a lock or condition of
    // its own that the disposing thread holds or signals only after disposing.
    void dispose() const;
    bool isDisposed() const;

    // Hands the disposable to `bag`, which disposes it when the bag goes.
    void disposed(DisposeBag& bag) const;

private:
    std::shared_ptr<Subscription> subscription_;
};
