#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class DispatchQueue;

// Any thread.
// The threads that run serial queues. A queue with work is owned by one thread at a time; a new
// thread joins whenever a queue is ready and no thread is idle, so a block that waits never
// starves another queue. Threads beyond a few retire after a short idle time. When no thread can
// be started (the process's thread limit), ready queues wait for a thread the pool already has
// and the next schedule tries again.
//
// The pool lives for the whole process and is never destroyed: its threads are detached, and
// process exit neither waits for them nor for pending work, wherever exit is called from.
class WorkerPool {
public:
    static WorkerPool& shared();

    // Hands a queue that has blocks and is not yet owned by a thread to the pool.
    void schedule(std::shared_ptr<DispatchQueue> queue);

    // Idle threads the pool keeps however long they are idle; the others retire after
    // kIdleTime without work.
    static constexpr int kKeptThreads = 4;
    static constexpr std::chrono::seconds kIdleTime{2};

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

private:
    WorkerPool() = default;
    ~WorkerPool() = default;
    // With the lock held: starts a thread unless the system refuses one.
    void startThreadLocked();
    void workerLoop();

    std::mutex mutex_;
    std::condition_variable ready_cv_;
    std::deque<std::shared_ptr<DispatchQueue>> ready_;
    int idle_ = 0;
    int live_ = 0;
};
