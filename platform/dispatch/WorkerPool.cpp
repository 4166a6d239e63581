#include "dispatch/WorkerPool.h"

#include "dispatch/DispatchQueue.h"
#include "foundation/Thread.h"

std::atomic<bool> WorkerPool::gone_{false};

void WorkerPool::schedule(std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(queue));
    if (static_cast<int>(ready_.size()) > idle_) {
        ++live_;
        threads_.emplace_back([this] { workerLoop(); });
    } else {
        ready_cv_.notify_one();
    }
}

void WorkerPool::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (ready_.empty() && !stopping_) {
            ++idle_;
            ready_cv_.wait(lock);
            --idle_;
        }
        if (ready_.empty()) {
            break;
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
    --live_;
    exit_cv_.notify_all();
}

WorkerPool::~WorkerPool() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    ready_cv_.notify_all();
    // Pending work still runs; a block that waits for the main queue is served from here when
    // the process exits on the main thread.
    while (live_ > 0) {
        if (Thread::isMainThread()) {
            lock.unlock();
            while (auto work = DispatchQueue::mainQueue_->takeMainBlock()) {
                DispatchQueue::runMainBlock(*work);
            }
            lock.lock();
        }
        exit_cv_.wait_for(lock, std::chrono::milliseconds(1));
    }
    lock.unlock();
    for (auto& thread : threads_) {
        thread.join();
    }
    gone_.store(true);
}
