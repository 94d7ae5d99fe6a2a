#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {

class Renderer;

struct LOD {
    float screenRelativeTransitionHeight = 0.0f;  // level used while the group's screen height is above this
    std::vector<Ref<Renderer>> renderers;
    LOD() = default;
    LOD(float height, std::vector<Ref<Renderer>> r) : screenRelativeTransitionHeight(height), renderers(std::move(r)) {}
};

// Shows one level of detail of its renderers by the group's height on screen (its world size over the
// view height at its distance, times QualitySettings::lodBias); below the last level nothing shows.
class LODGroup : public Cloneable<LODGroup> {
public:
    const char* typeName() const override { return "LODGroup"; }
    void setLODs(std::vector<LOD> lods);
    const std::vector<LOD>& getLODs() const { return lods_; }
    int lodCount() const { return int(lods_.size()); }
    // Size and centre (local) from the bounds of every renderer of every level.
    void recalculateBounds();
    float size() const { return size_; }
    void setSize(float s) { size_ = s; }
    Vector3 localReferencePoint() const { return localReferencePoint_; }
    void setLocalReferencePoint(Vector3 p) { localReferencePoint_ = p; }
    // -1: by distance; otherwise always that level.
    void forceLOD(int index) { forced_ = index; }

    // The level shown for a camera at `cameraPos` (lodCount() when none is).
    int levelFor(Vector3 cameraPos, bool orthographic, float fieldOfView, float orthographicSize) const;
    // Screen-relative height of the group seen from there (before the bias).
    float screenRelativeHeight(Vector3 cameraPos, bool orthographic, float fieldOfView, float orthographicSize) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::vector<LOD> lods_;
    float size_ = 1.0f;
    Vector3 localReferencePoint_;
    int forced_ = -1;
};

}  // namespace engine
