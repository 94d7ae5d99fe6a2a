#include "ui/SequentialActionQueue.h"

#include <exception>

#include "engine/core/Log.h"

void SequentialActionQueue::enqueue(std::function<void()> callback) {
    entries_.push_back({std::move(callback)});
    if (!current_) runNext();
}

void SequentialActionQueue::runNext() {
    if (entries_.empty()) {
        current_.reset();
        return;
    }
    // Current before it runs: a callback that queues more must not start those at once.
    current_ = std::move(entries_.front());
    entries_.pop_front();
    if (current_->action) {
        try {
            current_->run();
        } catch (const std::exception& e) {
            engine::Log::error("Queued action failed: ", e.what());
        }
    }
}

void SequentialActionQueue::onDestroy() {
    if (instance == this) instance = nullptr;
}
