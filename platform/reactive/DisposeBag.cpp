/*
 * Collects disposables under a mutex and disposes them all on destruction, taking them out of the
 * bag first.
 */
#include "reactive/DisposeBag.h"

#include <utility>

DisposeBag::~DisposeBag() {
    std::vector<Disposable> disposables;
    {
        std::lock_guard lock(mutex_);
        // With this flag set under the lock, any later insert disposes at once instead of storing
        // into a bag being destroyed.
        disposing_ = true;
        disposables.swap(disposables_);
    }
    // Outside the lock: a teardown may insert into this bag again.
    for (const Disposable& disposable : disposables) {
        disposable.dispose();
    }
}

void DisposeBag::insert(Disposable disposable) {
    {
        std::lock_guard lock(mutex_);
        if (!disposing_) {
            disposables_.push_back(std::move(disposable));
            return;
        }
    }
    disposable.dispose();
}
