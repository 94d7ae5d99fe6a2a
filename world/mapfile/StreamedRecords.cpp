#include "world/mapfile/StreamedRecords.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "world/objects/WorldObject.h"

engine::Vector2Int StreamedRecords::tileOf(engine::Vector3 p) const {
    return {engine::Mathf::floorToInt(p.x / tileSize), engine::Mathf::floorToInt(p.z / tileSize)};
}

void StreamedRecords::addWaiting(const RecordPtr& record) {
    RecordPtr one = record;
    addWaiting(std::span<RecordPtr>(&one, 1));
}

void StreamedRecords::addWaiting(std::span<RecordPtr> records) {
    if (records.empty()) return;
    std::lock_guard<std::mutex> guard(tileLock_);
    std::vector<RecordPtr>* list = nullptr;
    engine::Vector2Int last;
    for (RecordPtr& record : records) {
        if (!record) continue;
        const engine::Vector2Int tile = tileOf(record->pos.toVector3());
        if (!list || tile != last) {
            list = &tiles_[tile];
            last = tile;
        }
        list->push_back(std::move(record));
    }
}

void StreamedRecords::removeWaiting(const RecordPtr& record) {
    if (!record) return;
    std::lock_guard<std::mutex> guard(tileLock_);
    auto tile = tiles_.find(tileOf(record->pos.toVector3()));
    if (tile == tiles_.end()) return;
    auto it = std::find(tile->second.begin(), tile->second.end(), record);
    if (it != tile->second.end()) tile->second.erase(it);
}

bool StreamedRecords::isWaiting(const RecordPtr& record) const {
    if (!record) return false;
    std::lock_guard<std::mutex> guard(tileLock_);
    auto tile = tiles_.find(tileOf(record->pos.toVector3()));
    return tile != tiles_.end() && std::find(tile->second.begin(), tile->second.end(), record) != tile->second.end();
}

std::size_t StreamedRecords::waitingCount() const {
    std::lock_guard<std::mutex> guard(tileLock_);
    std::size_t n = 0;
    for (auto& [tile, list] : tiles_) n += list.size();
    return n;
}

void StreamedRecords::takeWaiting(engine::Vector2Int t, int r, const std::function<bool(const RecordPtr&)>& take) {
    std::lock_guard<std::mutex> guard(tileLock_);
    if (!open_ || r < 0) return;
    auto visit = [&](std::vector<RecordPtr>& list) { std::erase_if(list, [&](const RecordPtr& rec) { return take(rec); }); };
    // The grid around t, or the filed tiles when they are fewer than the grid's.
    const double area = (2.0 * r + 1) * (2.0 * r + 1);
    if (area <= double(tiles_.size())) {
        for (int x = t.x - r; x <= t.x + r; ++x)
            for (int y = t.y - r; y <= t.y + r; ++y) {
                auto it = tiles_.find({x, y});
                if (it != tiles_.end()) visit(it->second);
            }
        return;
    }
    for (auto& [tile, list] : tiles_)
        if (std::abs(tile.x - t.x) <= r && std::abs(tile.y - t.y) <= r) visit(list);
}

void StreamedRecords::track(WorldObject* o) {
    if (!o) return;
    std::lock_guard<std::mutex> guard(trackedLock_);
    tracked_.push_back({o, o->sharedState()});
}

void StreamedRecords::forget(WorldObject* o) {
    std::lock_guard<std::mutex> guard(trackedLock_);
    std::erase_if(tracked_, [o](const Tracked& t) { return !t.object || t.object.get() == o; });
}

std::size_t StreamedRecords::trackedCount() const {
    std::lock_guard<std::mutex> guard(trackedLock_);
    return tracked_.size();
}

void StreamedRecords::takeTracked(const std::function<bool(const engine::Ref<WorldObject>&, engine::Vector3)>& take) {
    {
        std::lock_guard<std::mutex> guard(tileLock_);
        if (!open_) return;
    }
    std::lock_guard<std::mutex> guard(trackedLock_);
    std::erase_if(tracked_, [&](const Tracked& t) {
        if (!t.object) return true;
        // Instances whose data is not read yet stay.
        if (!t.state->loaded.load(std::memory_order_acquire)) return false;
        engine::Vector3 p;
        {
            std::lock_guard<std::mutex> snapshot(t.state->lock);
            p = t.state->worldSnapshot.position;
        }
        return take(t.object, p);
    });
}

void StreamedRecords::setOpen(bool open) {
    std::lock_guard<std::mutex> guard(tileLock_);
    open_ = open;
}

bool StreamedRecords::isOpen() const {
    std::lock_guard<std::mutex> guard(tileLock_);
    return open_;
}
