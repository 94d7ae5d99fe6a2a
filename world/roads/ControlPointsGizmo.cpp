/*
 * Builds the wires that hang between an object and its neighbour, as line renderers below each
 * attachment point. buildCurves carries a point over to the neighbour's pose, has wirePoints trace
 * a Bezier curve to it, and refills the point's LOD group from scratch, so it can run repeatedly.
 */
#include "world/roads/ControlPointsGizmo.h"

#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

using engine::Vector3;

std::vector<Vector3> ControlPointsGizmo::wirePoints(Vector3 p, Vector3 target, int n, float factor, float angle) {
    const float d = Vector3::distance(target, p);
    const Vector3 g = (target - p).normalized();
    // The double cross product gives the downward direction square to the wire: straight down for
    // a level g, zero for a vertical one. `angle` is a slerp share, not degrees; at 0 both handles
    // lie on the chord and the wire is straight.
    const Vector3 sag = Vector3::cross(g, Vector3::cross(g, Vector3::up()));
    const Vector3 c1 = Vector3::slerp(g, sag, angle), c2 = Vector3::slerp(-g, sag, angle);
    std::vector<Vector3> out;
    for (int j = 0; j < n; ++j) {
        const float t = n > 1 ? float(j) / float(n - 1) : 0.0f;
        out.push_back(GameUtils::bezierPoint(p, p + c1 * d * factor * 0.25f, target + c2 * d * factor * 0.25f, target, t));
    }
    return out;
}

void ControlPointsGizmo::buildCurves(Vector3 position, engine::Quaternion rotation) {
    for (const auto& ref : points) {
        engine::Transform* p = ref.get();
        if (!p) continue;
        // Where the point would be on an object standing at the neighbour's pose.
        const Vector3 local = transform()->inverseTransformPoint(p->position());
        // The inverse transform divided the scale out, so it is put back; the neighbour is taken
        // to have this object's scale.
        const Vector3 target = position + rotation * Vector3::scale(local, transform()->localScale());
        auto* group = p->gameObject()->getComponent<engine::LODGroup>();
        if (!group) group = p->gameObject()->addComponent<engine::LODGroup>();
        // Everything below the point goes, not just wires. The list is copied because destroying a
        // child changes it.
        for (engine::Transform* child : std::vector<engine::Transform*>(p->children())) engine::destroyImmediate(child->gameObject());
        std::vector<engine::LOD> lods;
        // Levels 1, 2 and 3 get 15, 7 and 5 points, with thresholds 1/2, 1/3 and 1/4.
        for (int i = 1; i <= levels; ++i) {
            engine::GameObject* line = engine::GameObject::create("Line", p);
            line->transform()->setLocalPosition({});
            auto* lr = line->addComponent<engine::LineRenderer>();
            std::vector<Vector3> pts = wirePoints(p->position(), target, finestPoints / i, controlFactor, controlAngle);
            for (Vector3& v : pts) v = line->transform()->inverseTransformPoint(v);
            lr->useWorldSpace = false;
            lr->setPositions(std::move(pts));
            lr->startColor = lr->endColor = engine::Color(0, 0, 0, 1);
            lr->widthMultiplier = lineWidth;
            auto mat = engine::Material::create("Unlit/Color");
            mat->setColor("_Color", engine::Color(0, 0, 0, 1));
            lr->setSharedMaterial(mat);
            lods.emplace_back(1.0f / float(i + 1), std::vector<engine::Ref<engine::Renderer>>{engine::Ref<engine::Renderer>(lr)});
        }
        group->setLODs(std::move(lods));
    }
}
