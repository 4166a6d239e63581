#include "foundation/Thread.h"

#include <thread>

namespace {
// Shared libraries are initialised by the thread that starts the program, before main().
const std::thread::id mainThreadId = std::this_thread::get_id();
}  // namespace

bool Thread::isMainThread() { return std::this_thread::get_id() == mainThreadId; }
