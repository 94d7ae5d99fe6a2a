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
    SharedHeightfield(int n, std::shared_ptr<std::vector<float>> data, float minH, float maxH)
        : btHeightfieldTerrainShape(n, n, data->data(), minH, maxH, 1, false), data_(std::move(data)) {}

private:
    std::shared_ptr<std::vector<float>> data_;
};
}  // namespace

void HeightfieldCollider::setHeights(int resolution, float sizeX, float sizeZ,
                                     std::shared_ptr<std::vector<float>> heights) {
    resolution_ = resolution;
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    heights_ = std::move(heights);
    if (heights_ && !valid())
        Log::error("HeightfieldCollider '", name(), "': ", heights_->size(), " heights do not fill ", resolution,
                   " x ", resolution, " over ", sizeX, " x ", sizeZ, " m; no ground");
    heightsChanged();
}

void HeightfieldCollider::heightsChanged() {
    measure();
    geometryChanged();
}

bool HeightfieldCollider::valid() const {
    return heights_ && resolution_ >= 2 && sizeX_ > 0.0f && sizeZ_ > 0.0f && std::isfinite(sizeX_) &&
           std::isfinite(sizeZ_) && heights_->size() >= static_cast<size_t>(resolution_) * resolution_;
}

void HeightfieldCollider::measure() {
    minHeight_ = maxHeight_ = 0.0f;
    if (!valid()) return;
    auto [mn, mx] = std::minmax_element(heights_->begin(), heights_->begin() + resolution_ * resolution_);
    minHeight_ = *mn;
    maxHeight_ = *mx;
    if (!std::isfinite(minHeight_) || !std::isfinite(maxHeight_)) {
        Log::error("HeightfieldCollider '", name(), "': heights are not finite; no ground");
        minHeight_ = maxHeight_ = 0.0f;
        resolution_ = 0;
    }
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::makeShape(Vector3 /*scale*/) const {
    if (!valid()) return nullptr;
    auto shape = std::make_unique<SharedHeightfield>(resolution_, heights_, minHeight_, maxHeight_);
    shape->setLocalScaling(btVector3(sizeX_ / static_cast<float>(resolution_ - 1), 1.0f,
                                     sizeZ_ / static_cast<float>(resolution_ - 1)));
    shape->buildAccelerator();
    return shape;
}

Vector3 HeightfieldCollider::localCenter(Vector3 /*scale*/) const {
    // Bullet centres the field on the middle of its bounds.
    return {sizeX_ * 0.5f, (minHeight_ + maxHeight_) * 0.5f, sizeZ_ * 0.5f};
}

float HeightfieldCollider::volume(Vector3 /*scale*/) const { return sizeX_ * sizeZ_ * (maxHeight_ - minHeight_ + 1.0f); }

float HeightfieldCollider::sampleHeight(float x, float z) const {
    if (!valid()) return 0.0f;
    float fx = Mathf::clamp(x / sizeX_ * static_cast<float>(resolution_ - 1), 0.0f, static_cast<float>(resolution_ - 1));
    float fz = Mathf::clamp(z / sizeZ_ * static_cast<float>(resolution_ - 1), 0.0f, static_cast<float>(resolution_ - 1));
    int x0 = std::min(static_cast<int>(fx), resolution_ - 2), z0 = std::min(static_cast<int>(fz), resolution_ - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int ix, int iz) { return (*heights_)[static_cast<size_t>(iz) * resolution_ + ix]; };
    float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return a + (b - a) * tz;
}

}  // namespace engine
