/*
 * Wraps a callback for later; running an empty one does nothing.
 */
#pragma once
#include <functional>

// One queued callback.
struct ActionHolder {
    std::function<void()> action;
    void run() const {
        if (action) action();
    }
};
