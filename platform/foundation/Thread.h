#pragma once

// Any thread.
// Tells which thread is the process's main thread: the one that ran the program's start-up
// and runs the main RunLoop.
class Thread {
public:
    static bool isMainThread();
};
