#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "editor/UniqueIdComponent.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// A line laid along a road element: graph link lines, snapping polylines and object scatterers derive
// from it. Its points, forwards and sides are in the line's own frame, its bounds in map coordinates.
// The road element replaces all four at once (setGeometry) while holding the lock of the old point
// list, so a reader that takes `lock()` never sees a half-replaced set. The element that owns the line
// answers the chain neighbours (previousLine / nextLine) through `chain`.
class RoadLine : public engine::Cloneable<RoadLine, UniqueIdComponent> {
public:
    RoadLine();
    RoadLine(const RoadLine& other);
    const char* typeName() const override { return "RoadLine"; }

    // The length of one step along the path.
    float size = 4.0f;
    // The line runs against the path direction.
    bool invert = false;

    // Where a line finds its neighbours in the chain of road elements (the element installs it).
    struct Chain {
        virtual ~Chain() = default;
        virtual RoadLine* previousLine(const RoadLine& line) = 0;
        virtual RoadLine* nextLine(const RoadLine& line) = 0;
    };
    Chain* chain = nullptr;

    virtual float getSize() const { return size; }
    // The line's own data in the road element's record (nothing here).
    virtual void save(engine::BinaryWriter& /*writer*/, std::int32_t /*version*/) {}
    // Frame thread, after the element laid the line out (nothing here).
    virtual void rebuild() {}
    virtual void load(engine::BinaryReader& /*reader*/, std::int32_t /*version*/) {}

    // The line with the same uid in the previous / next road element of the chain, or null.
    RoadLine* getPreviousLine() { return chain ? chain->previousLine(*this) : nullptr; }
    RoadLine* getNextLine() { return chain ? chain->nextLine(*this) : nullptr; }

    // Every layout gets a new number; a rebuild posted for an older layout is dropped. Any thread.
    std::uint64_t nextLayout() { return ++layout_; }
    bool isLayout(std::uint64_t layout) const { return layout_.load() == layout; }

    void setGeometry(std::vector<engine::Vector3> points, std::vector<engine::Vector3> sides,
                     std::vector<engine::Vector3> forwards, engine::Bounds bounds);

    // The lock of the current point list; hold it while reading the geometry.
    std::unique_lock<std::mutex> lock() const;
    const std::vector<engine::Vector3>& vs() const { return geometry_->vs; }
    const std::vector<engine::Vector3>& fws() const { return geometry_->fws; }
    const std::vector<engine::Vector3>& rs() const { return geometry_->rs; }
    engine::Bounds bounds() const;

private:
    struct Geometry {
        std::mutex lock;
        std::vector<engine::Vector3> vs, fws, rs;
        engine::Bounds bounds;
    };
    // Replaced whole; the old one's lock is held while it is swapped out.
    std::shared_ptr<Geometry> geometry_;
    mutable std::mutex swapLock_;
    std::atomic<std::uint64_t> layout_{0};
};
