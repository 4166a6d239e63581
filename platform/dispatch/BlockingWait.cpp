#include "dispatch/BlockingWait.h"

namespace {
// Both trivially destructible: a thread may still block while the process exits.
thread_local int depth = 0;                               // nested waits of this thread
thread_local BlockingWait::Watcher* watchers = nullptr;  // the last one watched
}  // namespace

BlockingWait::BlockingWait() {
    if (depth++ == 0) {
        for (Watcher* watcher = watchers; watcher != nullptr; watcher = watcher->next_) {
            watcher->threadBlocks();
        }
    }
}

BlockingWait::~BlockingWait() {
    if (--depth == 0) {
        for (Watcher* watcher = watchers; watcher != nullptr; watcher = watcher->next_) {
            watcher->threadUnblocks();
        }
    }
}

void BlockingWait::watch(Watcher& watcher) {
    watcher.next_ = watchers;
    watchers = &watcher;
}

void BlockingWait::unwatch(Watcher& watcher) { watchers = watcher.next_; }
