// The demo host. For now it proves the build: it runs a block on a serial queue that hops to
// the main queue, and pumps the main RunLoop until the hop has run.
#include <atomic>
#include <chrono>
#include <cstdio>

#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "foundation/Print.h"

int main() {
    std::atomic<bool> done{false};
    auto queue = DispatchQueue::create("org.quorel.demo.queue");
    queue->async([&] {
        DispatchQueue::main()->sync([] { print("Quorel demo: the main queue answered."); });
        done = true;
    });
    const bool ok = RunLoop::main().runUntil([&] { return done.load(); }, std::chrono::seconds(10));
    return ok ? 0 : 1;
}
