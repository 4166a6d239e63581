/*
 * Checks that WorkspacePool gives each borrow that is live at the same time a workspace of its
 * own, made by the factory passed in. When the lease ends, the workspace goes back to the pool,
 * and later borrows reuse it without calling the factory. A factory that returns null yields an
 * empty lease and adds nothing to the pool.
 */
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <set>
#include <thread>

#include "vision/WorkspacePool.h"

namespace {

TEST(WorkspacePool, CallsAtOnceHoldWorkspacesOfTheirOwnAndLaterCallsReuseThem) {
    WorkspacePool<int> pool;
    int made = 0;
    const auto make = [&] { return std::make_unique<int>(++made); };
    std::set<const int*> first;
    {
        const auto one = pool.borrow(make);
        const auto other = pool.borrow(make);
        ASSERT_TRUE(one && other);
        EXPECT_NE(&*one, &*other);
        first = {&*one, &*other};
    }
    {
        const auto one = pool.borrow(make);
        const auto other = pool.borrow(make);
        // Both workspaces came back when the first leases ended, so the factory ran only for the
        // first two borrows.
        EXPECT_EQ(made, 2);
        EXPECT_EQ((std::set<const int*>{&*one, &*other}), first);
    }
}

TEST(WorkspacePool, TwoThreadsBorrowingAtOnceGetDifferentWorkspaces) {
    WorkspacePool<int> pool;
    std::latch bothHold(2);
    const int* held[2] = {nullptr, nullptr};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i] = std::thread([&, i] {
            const auto lease = pool.borrow([] { return std::make_unique<int>(0); });
            held[i] = &*lease;
            // The latch keeps both leases alive together, so the second borrow cannot take a
            // workspace the first has already returned.
            bothHold.arrive_and_wait();  // neither gives its workspace back before both have one
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(held[0] && held[1]);
    EXPECT_NE(held[0], held[1]);
}

TEST(WorkspacePool, AWorkspaceThatCannotBeMadeLeavesTheLeaseEmptyAndThePoolAsItWas) {
    WorkspacePool<int> pool;
    {
        const auto lease = pool.borrow([] { return std::unique_ptr<int>(); });
        EXPECT_FALSE(lease);
    }
    int made = 0;
    const auto lease = pool.borrow([&] {
        ++made;
        return std::make_unique<int>(7);
    });
    ASSERT_TRUE(lease);
    EXPECT_EQ(*lease, 7);
    // The factory ran once, which shows the failed borrow left nothing in the pool to reuse.
    EXPECT_EQ(made, 1);
}

}  // namespace
