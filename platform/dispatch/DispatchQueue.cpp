#include "dispatch/DispatchQueue.h"

#include <atomic>
#include <utility>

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

}  // namespace

// Defined in this order so that at exit the pool, which may still serve main-queue blocks while
// its threads finish, goes before the main queue.
const std::shared_ptr<DispatchQueue> DispatchQueue::mainQueue_ =
    std::make_shared<DispatchQueue>(DispatchQueue::Private{}, "main-thread", true);
namespace {
WorkerPool pool;
}  // namespace

WorkerPool& WorkerPool::shared() { return pool; }

DispatchQueue::DispatchQueue(Private, std::string label, bool isMain) : label_(std::move(label)), isMain_(isMain) {}

DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::create(std::string label) {
    return std::make_shared<DispatchQueue>(Private{}, std::move(label), false);
}

const std::shared_ptr<DispatchQueue>& DispatchQueue::main() { return mainQueue_; }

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
        if (WorkerPool::gone()) {
            // The process is exiting and the pool is gone: finish the work here.
            RunningQueueMark mark(this);
            while (runBlocks(1 << 20)) {
            }
            return;
        }
        WorkerPool::shared().schedule(shared_from_this());
    }
}

void DispatchQueue::syncVoid(Work work) {
    const bool onThisQueue = isMain_ ? Thread::isMainThread() : runningQueue == this;
    if (onThisQueue) {
        fatalError("DispatchQueue.sync onto the queue that is running the caller (" + label_ +
                       ") would deadlock",
                   __FILE__, __LINE__);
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
    std::unique_lock lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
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
    RunningQueueMark mark(mainQueue_.get());
    work();
}

