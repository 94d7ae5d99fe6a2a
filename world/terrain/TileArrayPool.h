#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

// The value arrays a terrain's tiles hand back (the heights and paint a tile's apply swapped out, the
// base heights and manual paint a read replaced), for the terrain workers' next reads: a tile's
// ground is most of a megabyte, and zero-filled fresh pages for every tile cost the workers more
// than decoding the values. An array taken holds stale values: its reader writes all of them or
// fills it first.
class TileArrayPool {
public:
    // The smallest kept array that holds `size` values, resized to it; an empty one when none does.
    std::vector<float> take(std::size_t size) {
        std::vector<float> out;
        {
            std::lock_guard<std::mutex> guard(lock_);
            std::size_t best = free_.size();
            for (std::size_t i = 0; i < free_.size(); ++i)
                if (free_[i].capacity() >= size && (best == free_.size() || free_[i].capacity() < free_[best].capacity()))
                    best = i;
            if (best < free_.size()) {
                out = std::move(free_[best]);
                free_[best] = std::move(free_.back());
                free_.pop_back();
            }
        }
        out.resize(size);
        return out;
    }
    // Keeps the array for a later read, up to a bound (the rest are freed).
    void give(std::vector<float>&& values) {
        if (values.capacity() == 0) return;
        std::vector<float> dropped;
        std::lock_guard<std::mutex> guard(lock_);
        if (free_.size() < maxKept) {
            free_.push_back(std::move(values));
        } else {
            dropped = std::move(values);  // freed once the lock is released
        }
    }

private:
    // Four arrays per tile: enough for the reads of a few tiles at once.
    static constexpr std::size_t maxKept = 24;
    std::mutex lock_;
    std::vector<std::vector<float>> free_;
};
