#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DispatchQueue;

// Any thread.
// The threads that run serial queues. A queue with work is owned by one thread at a time; a new
// thread joins whenever a queue is ready and no thread is idle, so a block that waits never
// starves another queue. The threads end when the process exits, after the work that is pending.
class WorkerPool {
public:
    static WorkerPool& shared();

    // Hands a queue that has blocks and is not yet owned by a thread to the pool.
    void schedule(std::shared_ptr<DispatchQueue> queue);
    // True once the pool has finished at process exit.
    static bool gone() { return gone_.load(); }

    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

private:
    void workerLoop();

    std::mutex mutex_;
    std::condition_variable ready_cv_;
    std::condition_variable exit_cv_;
    std::deque<std::shared_ptr<DispatchQueue>> ready_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    int live_ = 0;
    bool stopping_ = false;
    static std::atomic<bool> gone_;
};
