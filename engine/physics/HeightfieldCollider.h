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
    // Heights measured and their shape built on any thread (a streamed tile's loading): the frame
    // thread then hands them over without a pass over the heights or a shape build of its own.
    struct Prepared {
        Prepared();
        Prepared(Prepared&&) noexcept;
        Prepared& operator=(Prepared&&) noexcept;
        ~Prepared();
        int resolution = 0;
        float sizeX = 0.0f, sizeZ = 0.0f;
        std::shared_ptr<std::vector<float>> heights;
        float minHeight = 0.0f, maxHeight = 0.0f;
        std::unique_ptr<btCollisionShape> shape;
    };
    // What setHeights would keep and build from these; without a shape when they would give no
    // ground (setHeights then says why).
    static Prepared prepare(int resolution, float sizeX, float sizeZ, std::shared_ptr<std::vector<float>> heights);
    void setPrepared(Prepared prepared);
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
    // The shape setPrepared handed over, used by the next build instead of a new one; a copy of the
    // collider builds its own.
    struct PendingShape {
        PendingShape();
        PendingShape(const PendingShape&);
        PendingShape& operator=(const PendingShape&);
        ~PendingShape();
        std::unique_ptr<btCollisionShape> shape;
    };
    mutable PendingShape prepared_;
    int resolution_ = 0;
    float sizeX_ = 0.0f, sizeZ_ = 0.0f;
    std::shared_ptr<std::vector<float>> heights_;
    float minHeight_ = 0.0f, maxHeight_ = 0.0f;
};

}  // namespace engine
