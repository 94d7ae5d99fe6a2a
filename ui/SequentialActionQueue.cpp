#include "ui/SequentialActionQueue.h"

#include <exception>

#include "engine/core/Log.h"

void SequentialActionQueue::enqueue(std::function<void()> callback) {
    entries_.push_back({std::move(callback)});
    if (!hasCurrent_) runNext();
}

void SequentialActionQueue::runNext() {
    if (entries_.empty()) {
        hasCurrent_ = false;
        return;
    }
    // Off the list and current before it runs: a callback that queues more must not start those at
    // once, and one that calls next at once (nothing to show after all) moves on to the following
    // entry instead of running itself again. The callback runs from its own copy, so that such a
    // nested next cannot free it while it runs.
    ActionHolder entry = std::move(entries_.front());
    entries_.pop_front();
    hasCurrent_ = true;
    try {
        entry.run();
    } catch (const std::exception& e) {
        engine::Log::error("Queued action failed: ", e.what());
    }
}

void SequentialActionQueue::onDestroy() {
    if (instance == this) instance = nullptr;
}
