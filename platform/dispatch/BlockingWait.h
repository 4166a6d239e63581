#pragma once

// Any thread; an object marks the thread that made it.
// Marks the calling thread as blocked in one of the platform's waits while the object lives (a
// sync, a dispose that waits for a handler, a capture session waiting for its delegates or its
// camera), and tells the watchers the thread has when it starts and ends blocking (the outermost
// wait, when they nest). A thread that blocks so has visibly started what it runs, and whoever
// waits for that to end could be what it waits for: a dispose that waits for a handler on another
// thread stops waiting once that thread blocks.
class BlockingWait {
public:
    // Told, on the watched thread, when that thread starts and ends a blocking wait. Watchers
    // live on the watching thread's stack.
    class Watcher {
    public:
        virtual void threadBlocks() = 0;
        virtual void threadUnblocks() = 0;

    protected:
        Watcher() = default;
        ~Watcher() = default;
        Watcher(const Watcher&) = delete;
        Watcher& operator=(const Watcher&) = delete;

    private:
        friend class BlockingWait;
        Watcher* next_ = nullptr;  // the one watched before, on the same thread
    };

    BlockingWait();
    ~BlockingWait();
    BlockingWait(const BlockingWait&) = delete;
    BlockingWait& operator=(const BlockingWait&) = delete;

    // The calling thread's watchers, nested: unwatch the last one watched first. Watch only
    // while the thread is not blocked.
    static void watch(Watcher& watcher);
    static void unwatch(Watcher& watcher);
};
