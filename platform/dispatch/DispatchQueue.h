#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

class RunLoop;
class WorkerPool;

// Any thread.
// A FIFO queue of work that runs one block at a time. Serial queues run their blocks on pool
// threads, never on the main thread; the one main queue runs its blocks on the main thread
// whenever the main RunLoop runs. A queue lives while it is referenced or has work pending; the
// main queue lives for the whole process. Work still pending when the process exits never runs,
// and exit does not wait for it.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Work = std::function<void()>;

    // A new serial queue.
    static std::shared_ptr<DispatchQueue> create(std::string label);
    // The queue of the main thread.
    static const std::shared_ptr<DispatchQueue>& main();
    // The queue whose block the calling thread is running, if any (the main queue only while
    // the main RunLoop runs one of its blocks).
    static std::shared_ptr<DispatchQueue> current();

    const std::string& label() const { return label_; }
    bool isMain() const { return isMain_; }

    // Submits the work and returns at once.
    void async(Work work);

    // Submits the work and waits until it has run; hands back its result. A sync that would
    // deadlock is a programming error that stops the program: onto the queue the caller is
    // running on (or onto the main queue from the main thread), and onto a queue that waits,
    // through syncs, for the caller (main -> q.sync -> main.sync, A -> B.sync -> A.sync). The
    // main thread counts as the main queue, a pool thread as the queue whose block it runs.
    template <class F>
    std::invoke_result_t<F> sync(F&& work) {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            syncVoid(Work(std::forward<F>(work)));
        } else {
            std::optional<R> result;
            syncVoid([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

private:
    friend class RunLoop;
    friend class WorkerPool;
    struct Private {};

public:
    DispatchQueue(Private, std::string label, bool isMain);

private:
    void syncVoid(Work work);
    // Records, for the sync this queue's caller makes, that this queue waits for `target`, or
    // stops the program when `target` waits, directly or through other queues, for this one.
    void beginWaitingFor(const DispatchQueue& target);
    void endWaiting();
    // Runs queued blocks until the queue is empty or `limit` blocks have run; returns whether
    // blocks remain. Serial queues only, called by the pool with the queue scheduled.
    bool runBlocks(int limit);
    // Main queue only: takes the next block, or none.
    std::optional<Work> takeMainBlock();
    // Main thread only: runs a main-queue block, marking the main queue as the running queue.
    static void runMainBlock(Work& work);

    const std::string label_;
    const bool isMain_;
    std::mutex mutex_;
    std::deque<Work> blocks_;
    bool scheduled_ = false;  // a pool thread owns the queue (serial queues)
    // The queue this one waits for in a sync, guarded by one mutex for all queues. A queue runs
    // one block at a time on one thread, so it waits for at most one; a thread that runs no
    // queue's block stands for no queue, and nothing can wait for it.
    const DispatchQueue* waitingFor_ = nullptr;
};
