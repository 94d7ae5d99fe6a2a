/*
 * Keeps a list of event handlers under a mutex and calls them in the order they were added.
 */
#include "engine/core/PlatformEvents.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int id;
    PlatformEvents::Handler fn;
};
std::mutex gMutex;
std::vector<Entry> gHandlers;
int gNextId = 1;
}  // namespace

int PlatformEvents::addHandler(Handler handler) {
    std::lock_guard lock(gMutex);
    gHandlers.push_back({gNextId, std::move(handler)});
    return gNextId++;
}

void PlatformEvents::removeHandler(int id) {
    std::lock_guard lock(gMutex);
    std::erase_if(gHandlers, [id](const Entry& e) { return e.id == id; });
}

void PlatformEvents::dispatch(const void* nativeEvent) {
    // Handlers run on a copy, outside the lock, so they can add or remove handlers without
    // deadlock; such changes count from the next event.
    std::vector<Entry> snapshot;
    {
        std::lock_guard lock(gMutex);
        snapshot = gHandlers;
    }
    for (auto& e : snapshot) e.fn(nativeEvent);
}

}  // namespace engine
