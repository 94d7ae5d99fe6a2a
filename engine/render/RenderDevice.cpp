/*
 * Holds the device in use and the queue of GPU ids waiting to be freed. Ids come in through
 * releaseGpuResource and leave in one batch through takeReleased, both under the queue's lock.
 */
#include "engine/render/RenderDevice.h"

#include <mutex>

#include "engine/render/NullRenderDevice.h"

namespace engine {

namespace {
struct ReleaseQueue {
    std::mutex mutex;
    std::vector<uint64_t> ids;
};
ReleaseQueue& releaseQueue() {
    static ReleaseQueue* q = new ReleaseQueue();  // used by static textures at exit
    return *q;
}
RenderDevice*& installed() {
    static RenderDevice* d = nullptr;
    return d;
}
}  // namespace

RenderDevice& RenderDevice::current() {
    if (RenderDevice* d = installed()) return *d;
    static NullRenderDevice* null = new NullRenderDevice();
    return *null;
}

void RenderDevice::install(RenderDevice* device) { installed() = device; }

void RenderDevice::releaseGpuResource(uint64_t id) {
    if (!installed()) return;  // the null device holds nothing per resource
    auto& q = releaseQueue();
    std::lock_guard lock(q.mutex);
    q.ids.push_back(id);
}

std::vector<uint64_t> RenderDevice::takeReleased() {
    auto& q = releaseQueue();
    std::lock_guard lock(q.mutex);
    std::vector<uint64_t> out;
    // The swap empties the queue while the lock is held, so each queued entry is handed out once.
    out.swap(q.ids);
    return out;
}

}  // namespace engine
