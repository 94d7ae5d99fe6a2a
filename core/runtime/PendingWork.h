#pragma once
#include <atomic>
#include <memory>

// Counts one kind of work handed to another thread and not yet done: each piece holds a token (kept
// in the posted callable, copies included) and the count drops when the last holder lets it go,
// whether the work ran or was dropped. Lets a waiter ask whether *this* work is done while other
// work keeps the dispatcher's queue busy (driving AI cars post ten times a second). Any thread.
class PendingWork {
public:
    std::shared_ptr<void> token() {
        count_->fetch_add(1);
        return std::shared_ptr<void>(nullptr, [count = count_](void*) { count->fetch_sub(1); });
    }
    int count() const { return count_->load(); }

    // The streaming's own frame-thread work: placed objects and terrain tiles handed over.
    static PendingWork& streaming() {
        static PendingWork work;
        return work;
    }

private:
    std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
};
