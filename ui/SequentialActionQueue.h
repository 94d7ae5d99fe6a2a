#pragma once
#include <deque>
#include <functional>

#include "core/components/ActionHolder.h"
#include "engine/core/Behaviour.h"

// Shows things one after another (reward popups): the first queued callback runs at once and stays
// current until its consumer calls `next`, which runs the following one. Single instance.
class SequentialActionQueue : public engine::Cloneable<SequentialActionQueue> {
public:
    static inline SequentialActionQueue* instance = nullptr;
    const char* typeName() const override { return "SequentialActionQueue"; }

    void enqueue(std::function<void()> callback);
    // The consumer of the current entry is done with it.
    void next() { runNext(); }
    void runNext();

    bool hasCurrent() const { return hasCurrent_; }
    int waiting() const { return static_cast<int>(entries_.size()); }

    void awake() override { instance = this; }
    void onDestroy() override;

private:
    std::deque<ActionHolder> entries_;
    bool hasCurrent_ = false;
};
