#include "editor/EditorSelection.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"

void EditorSelection::setEditMode(std::int32_t mode) {
    // The terrain brush puts itself down when the mode leaves terrain editing (2).
    editMode_ = mode;
}

void EditorSelection::start() {
    if (isEditor) setEditMode(0);
}

void EditorSelection::selectElement(engine::Component* element) {
    if (!element || !engine::Input::getKey(engine::KeyCode::LeftShift)) selecteds.clear();
    if (element) selecteds.emplace_back(element);
}

bool EditorSelection::isSelected(const engine::Component* element) const {
    return element && std::any_of(selecteds.begin(), selecteds.end(), [&](const auto& r) { return r.get() == element; });
}

engine::RaycastHit EditorSelection::groundRaycast(const engine::Ray& ray, float maxDistance) {
    engine::RaycastHit best;
    best.distance = engine::Mathf::Infinity;
    engine::PhysicsWorld* world = engine::PhysicsWorld::find();
    if (!world) return best;
    for (const engine::RaycastHit& hit : world->raycastAll(ray.origin, ray.direction, maxDistance)) {
        if (!hit.collider || hit.distance >= best.distance) continue;
        bool counts = dynamic_cast<engine::HeightfieldCollider*>(hit.collider) != nullptr;
        for (engine::Transform* t = hit.collider->transform(); t && !counts; t = t->parent())
            for (const auto& c : t->gameObject()->components())
                if (auto* target = dynamic_cast<GroundRayTarget*>(c.get()); target && target->acceptsGroundRay()) {
                    counts = true;
                    break;
                }
        if (counts) best = hit;
    }
    return best;
}
