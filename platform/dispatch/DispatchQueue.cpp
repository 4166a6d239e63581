#include "dispatch/DispatchQueue.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "dispatch/BlockingWait.h"
#include "dispatch/RunLoop.h"
#include "dispatch/WorkerPool.h"
#include "foundation/FatalError.h"
#include "foundation/Thread.h"

namespace {
// Marks the queue whose block this thread runs; it owns nothing.
thread_local const DispatchQueue* runningQueue = nullptr;

class RunningQueueMark {
public:
    explicit RunningQueueMark(const DispatchQueue* queue) : previous_(runningQueue) { runningQueue = queue; }
    ~RunningQueueMark() { runningQueue = previous_; }
    RunningQueueMark(const RunningQueueMark&) = delete;
    RunningQueueMark& operator=(const RunningQueueMark&) = delete;

private:
    const DispatchQueue* previous_;
};

// Any thread.
// Which queue waits, in a sync, for which: a queue runs one block at a time, so it waits for at
// most one. A sync that would close a cycle stops the program instead of deadlocking. Lives for
// the whole process.
class SyncWaits {
public:
    static SyncWaits& shared() {
        static SyncWaits* const waits = new SyncWaits();
        return *waits;
    }

    // Records that `waiter` waits for `target`, or stops the program when `target` waits,
    // directly or through other queues, for `waiter`.
    void begin(const DispatchQueue* waiter, const DispatchQueue* target) {
        std::lock_guard lock(mutex_);
        std::string cycle = waiter->label() + " -> " + target->label();
        for (auto next = waitsFor_.find(target); next != waitsFor_.end(); next = waitsFor_.find(next->second)) {
            cycle += " -> " + next->second->label();
            if (next->second == waiter) {
                fatalError("DispatchQueue.sync onto a queue that waits for the caller would deadlock (" + cycle + ")",
                           __FILE__, __LINE__);
            }
        }
        waitsFor_[waiter] = target;
    }
    void end(const DispatchQueue* waiter) {
        std::lock_guard lock(mutex_);
        waitsFor_.erase(waiter);
    }

private:
    std::mutex mutex_;
    std::unordered_map<const DispatchQueue*, const DispatchQueue*> waitsFor_;
};

}  // namespace

DispatchQueue::DispatchQueue(Private, std::string label, bool isMain) : label_(std::move(label)), isMain_(isMain) {}

DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::create(std::string label) {
    return std::make_shared<DispatchQueue>(Private{}, std::move(label), false);
}

const std::shared_ptr<DispatchQueue>& DispatchQueue::main() {
    // Never destroyed: threads may still submit to it while the process exits.
    static const auto* const queue =
        new std::shared_ptr<DispatchQueue>(std::make_shared<DispatchQueue>(Private{}, "main-thread", true));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::current() {
    if (runningQueue == nullptr) {
        return nullptr;
    }
    return const_cast<DispatchQueue*>(runningQueue)->shared_from_this();
}

void DispatchQueue::async(Work work) {
    bool needsThread = false;
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(work));
        if (!isMain_ && !scheduled_) {
            scheduled_ = true;
            needsThread = true;
        }
    }
    if (isMain_) {
        RunLoop::main().wake();
    } else if (needsThread) {
        WorkerPool::shared().schedule(shared_from_this());
    }
}

void DispatchQueue::syncVoid(Work work) {
    // The queue the caller stands for: the main thread is the main queue's, a pool thread the
    // queue whose block it runs; another thread stands for none, and nothing can wait for it.
    const DispatchQueue* caller = Thread::isMainThread() ? main().get() : runningQueue;
    if (caller == this) {
        fatalError("DispatchQueue.sync onto the queue that is running the caller (" + label_ +
                       ") would deadlock",
                   __FILE__, __LINE__);
    }
    if (caller != nullptr) {
        SyncWaits::shared().begin(caller, this);
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    async([&] {
        work();
        // Notify under the lock: the waiter's stack frame lives until it has seen `done`.
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_one();
    });
    {
        const BlockingWait blocked;
        std::unique_lock lock(doneMutex);
        doneCv.wait(lock, [&] { return done; });
    }
    if (caller != nullptr) {
        SyncWaits::shared().end(caller);
    }
}

bool DispatchQueue::runBlocks(int limit) {
    RunningQueueMark mark(this);
    for (int i = 0; i < limit; ++i) {
        Work work;
        {
            std::lock_guard lock(mutex_);
            if (blocks_.empty()) {
                scheduled_ = false;
                return false;
            }
            work = std::move(blocks_.front());
            blocks_.pop_front();
        }
        work();
    }
    std::lock_guard lock(mutex_);
    if (blocks_.empty()) {
        scheduled_ = false;
        return false;
    }
    return true;
}

std::optional<DispatchQueue::Work> DispatchQueue::takeMainBlock() {
    std::lock_guard lock(mutex_);
    if (blocks_.empty()) {
        return std::nullopt;
    }
    Work work = std::move(blocks_.front());
    blocks_.pop_front();
    return work;
}

void DispatchQueue::runMainBlock(Work& work) {
    RunningQueueMark mark(main().get());
    work();
}
