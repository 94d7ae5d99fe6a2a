/*
 * Turns a square grid of heights into a Bullet terrain shape and samples the same grid for height
 * queries. Data enters by setHeights(), which measures it at once, or by prepare() and
 * setPrepared(), which split the costly pass and shape build from the hand-over. makeShape() uses
 * up a handed-over shape once and otherwise builds from the stored fields. The measured range must
 * match the heights, because both the shape and localCenter() depend on it.
 */
#include "engine/physics/HeightfieldCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletUtil.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace engine {

namespace {
// Bullet reads the heights in place; the shape keeps them alive.
class SharedHeightfield final : public btHeightfieldTerrainShape {
public:
    // The base is initialised before data_, so the buffer pointer is read before the move; moving
    // the shared_ptr leaves the buffer where it is. The 1 makes Y the up axis.
    SharedHeightfield(int n, std::shared_ptr<std::vector<float>> data, float minH, float maxH)
        : btHeightfieldTerrainShape(n, n, data->data(), minH, maxH, 1, false), data_(std::move(data)) {}

private:
    std::shared_ptr<std::vector<float>> data_;
};
}  // namespace

namespace {
// Borrowed view of a grid, so that prepare()'s arguments and a collider's members go through the
// same checks. It does not own the heights.
struct Field {
    int resolution = 0;
    float sizeX = 0.0f, sizeZ = 0.0f;
    const std::vector<float>* heights = nullptr;
};

// One cell needs two samples a side. The cast makes the product size_t, so a large resolution does
// not overflow int. Surplus heights are allowed.
bool isValid(const Field& f) {
    return f.heights && f.resolution >= 2 && f.sizeX > 0.0f && f.sizeZ > 0.0f && std::isfinite(f.sizeX) &&
           std::isfinite(f.sizeZ) && f.heights->size() >= static_cast<size_t>(f.resolution) * f.resolution;
}

void logUnfilled(const std::string& name, const Field& f) {
    // No heights at all is a legitimate empty state and is not logged.
    if (f.heights && !isValid(f))
        Log::error("HeightfieldCollider '", name, "': ", f.heights->size(), " heights do not fill ", f.resolution, " x ",
                   f.resolution, " over ", f.sizeX, " x ", f.sizeZ, " m; no ground");
}

// Lowest and highest height; false (logged when named) when they are not finite: no ground then.
bool measureField(const std::string* name, const Field& f, float& minHeight, float& maxHeight) {
    minHeight = maxHeight = 0.0f;
    // An unusable grid is not a measuring failure: the range is 0 to 0 and the caller keeps its
    // settings, while buildShape() refuses the grid by itself.
    if (!isValid(f)) return true;
    auto [mn, mx] = std::minmax_element(f.heights->begin(), f.heights->begin() + f.resolution * f.resolution);
    minHeight = *mn;
    maxHeight = *mx;
    if (std::isfinite(minHeight) && std::isfinite(maxHeight)) return true;
    if (name) Log::error("HeightfieldCollider '", *name, "': heights are not finite; no ground");
    minHeight = maxHeight = 0.0f;
    return false;
}

std::unique_ptr<btCollisionShape> buildShape(const Field& f, const std::shared_ptr<std::vector<float>>& heights,
                                             float minHeight, float maxHeight) {
    if (!isValid(f)) return nullptr;
    auto shape = std::make_unique<SharedHeightfield>(f.resolution, heights, minHeight, maxHeight);
    // n samples span n - 1 cells: 5 samples over 100 m are 25 m apart. Heights are already in
    // metres, so Y stays 1.
    shape->setLocalScaling(btVector3(f.sizeX / static_cast<float>(f.resolution - 1), 1.0f,
                                     f.sizeZ / static_cast<float>(f.resolution - 1)));
    // Precomputes height ranges for blocks of cells to speed up ray tests. They reflect the
    // heights at this moment, so later edits make them stale.
    shape->buildAccelerator();
    return shape;
}
}  // namespace

HeightfieldCollider::PendingShape::PendingShape() = default;
// A shape has a single owner, so a copy starts with none and builds its own from the shared
// heights.
HeightfieldCollider::PendingShape::PendingShape(const PendingShape&) {}
// The pending shape belongs to the heights held before the assignment, so it is dropped.
HeightfieldCollider::PendingShape& HeightfieldCollider::PendingShape::operator=(const PendingShape&) {
    shape.reset();
    return *this;
}
HeightfieldCollider::PendingShape::~PendingShape() = default;

// Defined here, where btCollisionShape is complete, so that the header can hold a unique_ptr to it
// without its definition.
HeightfieldCollider::Prepared::Prepared() = default;
HeightfieldCollider::Prepared::Prepared(Prepared&&) noexcept = default;
HeightfieldCollider::Prepared& HeightfieldCollider::Prepared::operator=(Prepared&&) noexcept = default;
HeightfieldCollider::Prepared::~Prepared() = default;

HeightfieldCollider::Prepared HeightfieldCollider::prepare(int resolution, float sizeX, float sizeZ,
                                                           std::shared_ptr<std::vector<float>> heights) {
    Prepared p;
    const Field f{resolution, sizeX, sizeZ, heights.get()};
    // The null name keeps this silent. Failure returns an empty Prepared with resolution 0, not
    // the half-filled p.
    if (!isValid(f) || !measureField(nullptr, f, p.minHeight, p.maxHeight)) return {};
    p.resolution = resolution;
    p.sizeX = sizeX;
    p.sizeZ = sizeZ;
    // f still points at the vector, which p.heights now owns, so buildShape() can read through it.
    p.heights = std::move(heights);
    p.shape = buildShape(f, p.heights, p.minHeight, p.maxHeight);
    return p;
}

void HeightfieldCollider::setPrepared(Prepared p) {
    resolution_ = p.resolution;
    sizeX_ = p.sizeX;
    sizeZ_ = p.sizeZ;
    heights_ = std::move(p.heights);
    minHeight_ = p.minHeight;
    maxHeight_ = p.maxHeight;
    geometryChanged();
    // Replaces a pending shape that no build has taken. When p.shape is null, makeShape() falls
    // back to the fields set above.
    prepared_.shape = std::move(p.shape);
}

void HeightfieldCollider::setHeights(int resolution, float sizeX, float sizeZ,
                                     std::shared_ptr<std::vector<float>> heights) {
    resolution_ = resolution;
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    heights_ = std::move(heights);
    logUnfilled(name(), {resolution_, sizeX_, sizeZ_, heights_.get()});
    heightsChanged();
}

void HeightfieldCollider::heightsChanged() {
    // A pending shape carries the old height range and ray data, so it must not survive a change
    // of heights.
    prepared_.shape.reset();
    measure();
    geometryChanged();
}

bool HeightfieldCollider::valid() const { return isValid({resolution_, sizeX_, sizeZ_, heights_.get()}); }

void HeightfieldCollider::measure() {
    // Resolution 0 makes valid() false, so buildShape() gives no shape and sampleHeight() returns
    // 0.
    if (!measureField(&name(), {resolution_, sizeX_, sizeZ_, heights_.get()}, minHeight_, maxHeight_)) resolution_ = 0;
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::makeShape(Vector3 /*scale*/) const {
    // Moving out of the mutable member empties it, so the next call builds a new shape.
    if (prepared_.shape) return std::move(prepared_.shape);
    return buildShape({resolution_, sizeX_, sizeZ_, heights_.get()}, heights_, minHeight_, maxHeight_);
}

// This offset puts the field's corner on the object's origin: heights 10 to 30 over 100 x 100 m
// give (50, 20, 50).
Vector3 HeightfieldCollider::localCenter(Vector3 /*scale*/) const {
    // Bullet centres the field on the middle of its bounds.
    return {sizeX_ * 0.5f, (minHeight_ + maxHeight_) * 0.5f, sizeZ_ * 0.5f};
}

// The extra metre keeps a flat tile from having zero volume: 100 x 100 m flat gives 10000.
float HeightfieldCollider::volume(Vector3 /*scale*/) const { return sizeX_ * sizeZ_ * (maxHeight_ - minHeight_ + 1.0f); }

float HeightfieldCollider::sampleHeight(float x, float z) const {
    if (!valid()) return 0.0f;
    // Positions outside the tile take the height of the nearest edge.
    float fx = Mathf::clamp(x / sizeX_ * static_cast<float>(resolution_ - 1), 0.0f, static_cast<float>(resolution_ - 1));
    float fz = Mathf::clamp(z / sizeZ_ * static_cast<float>(resolution_ - 1), 0.0f, static_cast<float>(resolution_ - 1));
    // Capping at resolution - 2 keeps x0 + 1 inside the grid. At the far edge of 5 samples fx = 4,
    // so x0 = 3 and tx = 1, which yields the last sample.
    int x0 = std::min(static_cast<int>(fx), resolution_ - 2), z0 = std::min(static_cast<int>(fz), resolution_ - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int ix, int iz) { return (*heights_)[static_cast<size_t>(iz) * resolution_ + ix]; };
    // Blends along x on two neighbouring rows, then along z between them. Bullet collides with two
    // flat triangles per cell, so contact height can differ slightly inside a cell.
    float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return a + (b - a) * tz;
}

}  // namespace engine
