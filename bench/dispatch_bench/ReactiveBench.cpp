// What a relay accept costs: with and without subscribers, with a filter, under contention, and
// how many heap allocations it makes (counted by the global operator new below).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "reactive/DisposeBag.h"
#include "reactive/EventRelay.h"
#include "reactive/Observable.h"
#include "reactive/ValueRelay.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Kept out of line, so that the compiler pairs the malloc and free inside them only.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Subscribes `subscribers` handlers to `observable`, then accepts `value` once an iteration and
// reports the heap allocations an accept makes.
template <class Relay, class Value>
void runAccepts(benchmark::State& state, Relay& relay, Observable<Value> observable,
                int subscribers, const Value& value) {
    DisposeBag bag;
    long seen = 0;
    for (int i = 0; i < subscribers; ++i) {
        observable.subscribe([&](const Value&) { ++seen; }).disposed(bag);
    }
    const long before = allocations.load();
    for (auto _ : state) {
        relay.accept(value);
    }
    state.counters["allocs/accept"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(seen);
}

void BM_ValueRelayAcceptBool(benchmark::State& state) {
    ValueRelay<bool> relay(false);
    runAccepts(state, relay, relay.asObservable(), static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_ValueRelayAcceptBool)->Arg(0)->Arg(1)->Arg(4);

void BM_ValueRelayAcceptSharedPtr(benchmark::State& state) {
    auto image = std::make_shared<const int>(1);
    ValueRelay<std::shared_ptr<const int>> relay(image);
    runAccepts(state, relay, relay.asObservable(), static_cast<int>(state.range(0)), image);
}
BENCHMARK(BM_ValueRelayAcceptSharedPtr)->Arg(1)->Arg(4);

void BM_EventRelayAcceptSharedPtr(benchmark::State& state) {
    EventRelay<std::shared_ptr<const int>> relay;
    runAccepts(state, relay, relay.asObservable(), 1, std::make_shared<const int>(1));
}
BENCHMARK(BM_EventRelayAcceptSharedPtr);

// The alert path's filter, with every value dropped before any hop.
void BM_FilteredAcceptBool(benchmark::State& state) {
    ValueRelay<bool> relay(false);
    runAccepts(state, relay, relay.asObservable().filter([](const bool& v) { return v; }), 1,
               false);
}
BENCHMARK(BM_FilteredAcceptBool);

void BM_SubscribeAndDispose(benchmark::State& state) {
    ValueRelay<bool> relay(false);
    long seen = 0;
    for (auto _ : state) {
        relay.asObservable().subscribe([&](const bool&) { ++seen; }).dispose();
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_SubscribeAndDispose);

// Several threads accept into one relay with one subscriber at once (the loop's start and end
// are barriers, so thread 0 sets up and tears down alone).
std::unique_ptr<ValueRelay<int>> contendedRelay;
std::unique_ptr<DisposeBag> contendedBag;
std::atomic<long> contendedSeen{0};

void BM_ContendedAccept(benchmark::State& state) {
    if (state.thread_index() == 0) {
        contendedRelay = std::make_unique<ValueRelay<int>>(0);
        contendedBag = std::make_unique<DisposeBag>();
        contendedRelay->asObservable()
            .subscribe([](const int&) { contendedSeen.fetch_add(1, std::memory_order_relaxed); })
            .disposed(*contendedBag);
    }
    int i = 0;
    for (auto _ : state) {
        contendedRelay->accept(++i);
    }
    if (state.thread_index() == 0) {
        contendedBag.reset();
        contendedRelay.reset();
    }
}
BENCHMARK(BM_ContendedAccept)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
