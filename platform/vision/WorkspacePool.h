#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Any thread.
// The workspaces of a detector that several threads call at once: each call borrows one for
// itself, an idle one or a new one, and gives it back when it ends. No two calls ever hold the
// same workspace, and the pool grows to as many as ran at the same time.
template <class Workspace>
class WorkspacePool {
public:
    // One call's workspace: back in the pool when the lease ends.
    class Lease {
    public:
        Lease(WorkspacePool& pool, std::unique_ptr<Workspace> workspace)
            : pool_(pool), workspace_(std::move(workspace)) {}
        ~Lease() {
            if (workspace_) {
                const std::lock_guard lock(pool_.mutex_);
                pool_.idle_.push_back(std::move(workspace_));
            }
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        explicit operator bool() const { return workspace_ != nullptr; }
        Workspace& operator*() const { return *workspace_; }
        Workspace* operator->() const { return workspace_.get(); }

    private:
        WorkspacePool& pool_;
        std::unique_ptr<Workspace> workspace_;
    };

    // An idle workspace, or else the one `make()` builds (outside the pool's lock); an empty
    // lease when there is none idle and `make()` builds none.
    template <class Make>
    Lease borrow(Make&& make) {
        {
            const std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<Workspace> workspace = std::move(idle_.back());
                idle_.pop_back();
                return Lease(*this, std::move(workspace));
            }
        }
        return Lease(*this, std::forward<Make>(make)());
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Workspace>> idle_;
};
