#include "dispatch/WorkerPool.h"

#include <system_error>
#include <thread>

#include "dispatch/DispatchQueue.h"

WorkerPool& WorkerPool::shared() {
    // Never destroyed: no static destructor may pull the pool from under a thread that still runs.
    static WorkerPool* const pool = new WorkerPool();
    return *pool;
}

void WorkerPool::schedule(std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(queue));
    if (static_cast<int>(ready_.size()) > idle_) {
        startThreadLocked();
    } else {
        ready_cv_.notify_one();
    }
}

void WorkerPool::startThreadLocked() {
    try {
        std::thread([this] { workerLoop(); }).detach();
        ++live_;
    } catch (const std::system_error&) {
        // No thread to be had now: the queue stays ready for a thread the pool has, and the
        // next schedule tries again.
    }
}

void WorkerPool::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (ready_.empty()) {
            ++idle_;
            const bool woken = ready_cv_.wait_for(lock, kIdleTime, [&] { return !ready_.empty(); });
            --idle_;
            if (!woken && live_ > kKeptThreads) {
                --live_;
                return;
            }
        }
        std::shared_ptr<DispatchQueue> queue = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        const bool more = queue->runBlocks(32);
        if (!more) {
            queue.reset();  // may be the last reference: let it go outside the pool's lock
        }
        lock.lock();
        if (more) {
            ready_.push_back(std::move(queue));
        }
    }
}
