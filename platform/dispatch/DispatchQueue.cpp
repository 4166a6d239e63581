/*
 * Runs the serial queues and the main queue. async appends a block; a serial queue that no pool
 * thread owns is handed to WorkerPool once, while the main queue only wakes the main RunLoop. Pool
 * threads empty a queue through runBlocks, and the RunLoop through takeMainBlock and runMainBlock;
 * both set a thread-local mark naming the running queue, which current() and sync read. sync is
 * async plus a condition variable. Before it waits, it records in waitingFor_ which queue the
 * caller's queue waits for, so a cycle of syncs stops the program instead of hanging.
 */
#include "dispatch/DispatchQueue.h"

#include <string>
#include <utility>

#include "dispatch/BlockingWait.h"
#include "dispatch/RunLoop.h"
#include "dispatch/WorkerPool.h"
#include "foundation/FatalError.h"
#include "foundation/Thread.h"

namespace {
// Marks the queue whose block this thread runs; it owns nothing.
thread_local DispatchQueue* runningQueue = nullptr;

// Saving and restoring the previous mark keeps it correct when runs nest on one thread.
class RunningQueueMark {
public:
    explicit RunningQueueMark(DispatchQueue* queue) : previous_(runningQueue) { runningQueue = queue; }
    ~RunningQueueMark() { runningQueue = previous_; }
    RunningQueueMark(const RunningQueueMark&) = delete;
    RunningQueueMark& operator=(const RunningQueueMark&) = delete;

private:
    DispatchQueue* previous_;
};

// Guards every queue's waitingFor_. Never destroyed: threads may still sync while the process
// exits.
std::mutex& syncWaitsMutex() {
    static auto* const mutex = new std::mutex();
    return *mutex;
}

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
    // create and main both make queues with make_shared, so shared_from_this finds an owner.
    return runningQueue->shared_from_this();
}

void DispatchQueue::async(Work work) {
    bool needsThread = false;
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(work));
        // scheduled_ is tested and set under the lock, so only the first async after the queue
        // emptied schedules it. Later blocks are picked up by the thread that already owns the
        // queue.
        if (!isMain_ && !scheduled_) {
            scheduled_ = true;
            needsThread = true;
        }
    }
    if (isMain_) {
        RunLoop::main().wake();
    } else if (needsThread) {
        // The pool's shared_ptr is what keeps a queue with pending work alive after its users drop
        // it.
        WorkerPool::shared().schedule(shared_from_this());
    }
}

void DispatchQueue::syncVoid(Work work) {
    // The queue the caller stands for: the main thread is the main queue's, a pool thread the
    // queue whose block it runs; another thread stands for none, and nothing can wait for it.
    DispatchQueue* caller = Thread::isMainThread() ? main().get() : runningQueue;
    // On the main thread, a sync onto the main queue lands here because caller is main().
    if (caller == this) {
        fatalError("DispatchQueue.sync onto the queue that is running the caller (" + label_ +
                       ") would deadlock",
                   __FILE__, __LINE__);
    }
    if (caller != nullptr) {
        // For example, when A's block syncs onto B, A.waitingFor_ becomes B until the work has
        // run.
        caller->beginWaitingFor(*this);
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    // Capturing the locals by reference works because this frame does not return until it has seen
    // done.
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
        caller->endWaiting();
    }
}

void DispatchQueue::beginWaitingFor(const DispatchQueue& target) {
    std::lock_guard lock(syncWaitsMutex());
    // The loop walks the chain from target. For example, if A runs, B waits for A, and A syncs
    // onto B, the first step reaches A and the message reads "A -> B -> A".
    for (const DispatchQueue* next = target.waitingFor_; next != nullptr; next = next->waitingFor_) {
        if (next == this) {
            std::string cycle = label_ + " -> " + target.label_;
            for (const DispatchQueue* link = target.waitingFor_; link != this; link = link->waitingFor_) {
                cycle += " -> " + link->label_;
            }
            cycle += " -> " + label_;
            fatalError("DispatchQueue.sync onto a queue that waits for the caller would deadlock (" + cycle + ")",
                       __FILE__, __LINE__);
        }
    }
    waitingFor_ = &target;
}

void DispatchQueue::endWaiting() {
    std::lock_guard lock(syncWaitsMutex());
    waitingFor_ = nullptr;
}

bool DispatchQueue::runBlocks(int limit) {
    RunningQueueMark mark(this);
    for (int i = 0; i < limit; ++i) {
        Work work;
        {
            std::lock_guard lock(mutex_);
            if (blocks_.empty()) {
                // Clearing the flag under the same lock as async's check means a block pushed
                // after this point schedules the queue again.
                scheduled_ = false;
                return false;
            }
            work = std::move(blocks_.front());
            blocks_.pop_front();
        }
        // The block runs outside the lock, so it may async onto this same queue.
        work();
    }
    std::lock_guard lock(mutex_);
    if (blocks_.empty()) {
        scheduled_ = false;
        return false;
    }
    // scheduled_ stays set and the pool requeues the queue, which lets other ready queues run
    // after each batch.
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
