#pragma once
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Ground of one terrain tile: resolution x resolution heights in metres over sizeX x sizeZ metres,
// from the object's origin towards +X and +Z; heights[z * resolution + x]. The collider keeps the
// data alive; after changing heights in place call heightsChanged().
class HeightfieldCollider : public Cloneable<HeightfieldCollider, Collider> {
public:
    void setHeights(int resolution, float sizeX, float sizeZ, std::shared_ptr<std::vector<float>> heights);
    void heightsChanged();
    int resolution() const { return resolution_; }
    float sizeX() const { return sizeX_; }
    float sizeZ() const { return sizeZ_; }
    const std::shared_ptr<std::vector<float>>& heights() const { return heights_; }
    // Height of the surface at a local (x, z), bilinear between the samples; 0 without data.
    float sampleHeight(float localX, float localZ) const;
    const char* typeName() const override { return "HeightfieldCollider"; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
    Vector3 localCenter(Vector3 scale) const override;
    float volume(Vector3 scale) const override;
    bool isConcave() const override { return true; }

private:
    bool valid() const;
    void measure();
    int resolution_ = 0;
    float sizeX_ = 0.0f, sizeZ_ = 0.0f;
    std::shared_ptr<std::vector<float>> heights_;
    float minHeight_ = 0.0f, maxHeight_ = 0.0f;
};

}  // namespace engine
