#include "dispatch/BlockingWait.h"

namespace {
// Both trivially destructible: a thread may still block while the process exits.
thread_local BlockingWait::State blocked{0};
thread_local BlockingWait::Watcher* watchers = nullptr;  // the last one watched
}  // namespace

BlockingWait::BlockingWait() {
    blocked.fetch_add(1);
    for (Watcher* watcher = watchers; watcher != nullptr; watcher = watcher->next_) {
        watcher->threadBlocks();
    }
}

BlockingWait::~BlockingWait() { blocked.fetch_sub(1); }

const BlockingWait::State& BlockingWait::state() { return blocked; }

void BlockingWait::watch(Watcher& watcher) {
    watcher.next_ = watchers;
    watchers = &watcher;
}

void BlockingWait::unwatch(Watcher& watcher) { watchers = watcher.next_; }
