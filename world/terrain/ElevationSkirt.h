#pragma once
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"

namespace engine {
class GameObject;
}

// Shapes the ground under and around a placed object. From the outline mesh on its own object (never
// drawn) it builds a skirt mesh reaching up to `maxWidth` outward from every open edge, on the layer
// "Elevation" under the terrain manager; the terrain renders the skirts with "Custom/EditorBuildTerrain"
// (red = target height, green = weight) and blends its ground toward them.
// Skirt vertices carry, in UV0 and UV1, the two ends of their outline edge and, as normal, the edge's
// inward normal (zero on the outline itself), which is what the material's distance falloff reads.
class ElevationSkirt : public engine::Cloneable<ElevationSkirt> {
public:
    static inline float maxWidth = 200.0f;

    ElevationSkirt();
    ElevationSkirt(const ElevationSkirt& other);
    const char* typeName() const override { return "ElevationSkirt"; }

    float width = 50.0f;
    float hardness = 0.0f;
    int type = 0;  // 0 all, 1 only deform, 2 deform range
    engine::Bounds bounds;
    engine::Bounds lastBounds;

    void buildSkirt();
    void setShown(bool shown, bool notify);
    void applyEditorMaterial(int heightmapResolution, float terrainHeight);
    void markRemoved() { removed_ = true; }
    engine::GameObject* skirtObject() const { return skirt_.get(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Ref<engine::GameObject> skirt_;
    bool removed_ = false;
};
