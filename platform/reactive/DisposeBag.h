#pragma once

#include <mutex>
#include <vector>

#include "reactive/Disposable.h"

// Any thread; it may be destroyed on any thread.
// Holds disposables and disposes all of them when it is destroyed.
class DisposeBag {
public:
    DisposeBag() = default;
    ~DisposeBag();
    DisposeBag(const DisposeBag&) = delete;
    DisposeBag& operator=(const DisposeBag&) = delete;

    // Keeps the disposable until the bag goes; disposes it at once when the bag is already
    // disposing (an insert from a teardown that the bag's destruction runs).
    void insert(Disposable disposable);

private:
    std::mutex mutex_;
    std::vector<Disposable> disposables_;
    bool disposing_ = false;
};
