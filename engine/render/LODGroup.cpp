/*
 * Picks the level of detail a group shows from its height on screen, and keeps the group
 * registered with the RenderSystem while enabled. recalculateBounds stores the size with the
 * transform's scale divided out; screenRelativeHeight multiplies the current scale back in, and
 * levelFor compares the biased result with the levels' thresholds.
 */
#include "engine/render/LODGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

void LODGroup::setLODs(std::vector<LOD> lods) { lods_ = std::move(lods); }

void LODGroup::recalculateBounds() {
    bool any = false;
    Bounds b;
    for (auto& l : lods_)
        for (auto& r : l.renderers)
            if (r) {
                Bounds rb = r->bounds();
                if (!any) b = rb;
                else b.encapsulate(rb);
                any = true;
            }
    if (!any || !transform()) return;
    localReferencePoint_ = transform()->inverseTransformPoint(b.center);
    Vector3 s = b.size();
    Vector3 scale = transform()->lossyScale();
    // The floor avoids dividing by zero at zero scale. A largest side of 6 under scale 2 is stored
    // as 3.
    float m = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z), 1e-6f});
    size_ = std::max({s.x, s.y, s.z}) / m;
}

float LODGroup::screenRelativeHeight(Vector3 cameraPos, bool orthographic, float fieldOfView, float orthographicSize) const {
    if (!transform()) return 0.0f;
    Vector3 scale = transform()->lossyScale();
    float worldSize = size_ * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    if (orthographic) return orthographicSize > 0.0f ? worldSize / (2.0f * orthographicSize) : 1.0f;
    float dist = Vector3::distance(transform()->transformPoint(localReferencePoint_), cameraPos);
    float half = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    if (dist < 1e-4f || half <= 0.0f) return 1e6f;
    // A world size of 2 at distance 10 with a 90 degree field of view gives 2 / (2 * 10 * 1) =
    // 0.1.
    return worldSize / (2.0f * dist * half);
}

int LODGroup::levelFor(Vector3 cameraPos, bool orthographic, float fieldOfView, float orthographicSize) const {
    if (forced_ >= 0) return std::min(forced_, lodCount());
    float h = screenRelativeHeight(cameraPos, orthographic, fieldOfView, orthographicSize) * QualitySettings::lodBias();
    // The first threshold met wins, so levels must run from highest to lowest: with 0.6, 0.3 and
    // 0.1, a height of 0.4 gives level 1 and 0.05 gives 3, nothing shown.
    for (int i = 0; i < lodCount(); ++i)
        if (h >= lods_[size_t(i)].screenRelativeTransitionHeight) return i;
    return lodCount();
}

void LODGroup::onEnable() { Runtime::current().system<RenderSystem>().registerLODGroup(this); }

void LODGroup::onDisable() {
    if (auto* rs = Runtime::current().findSystem<RenderSystem>()) rs->unregisterLODGroup(this);
}

}  // namespace engine
