/*
 * Each frame the outlines are rebuilt from the current selection: boxes are gathered first, then
 * each is drawn by one line object from a pool that grows on demand. The pool lives in `lines_`
 * and is reused by index, so a line belongs to no particular element. What the selection no longer
 * needs is switched off rather than destroyed.
 */
#include "editor/EditorSelectionHighlight.h"

#include <algorithm>

#include "editor/EditorSelection.h"
#include "editor/LandmarkPoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Primitives.h"

using engine::Bounds;
using engine::Vector3;

bool EditorSelectionHighlight::outlineBounds(const engine::Component& element, Bounds& out) {
    bool any = false;
    auto add = [&](const Bounds& b) {
        // The first box replaces `out` instead of growing it, so whatever the caller's box held
        // before never stretches the result.
        if (!any) out = b;
        else out.encapsulate(b);
        any = true;
    };
    for (engine::Renderer* r : element.gameObject()->getComponentsInChildren<engine::Renderer>(false))
        if (!dynamic_cast<engine::LineRenderer*>(r)) add(r->bounds());
    // Colliders count only when no renderer gave a box, so a large trigger round a visible model
    // does not widen its outline.
    if (!any)
        for (engine::Collider* c : element.gameObject()->getComponentsInChildren<engine::Collider>(false)) add(c->bounds());
    return any;
}

std::vector<Vector3> EditorSelectionHighlight::boxPath(const Bounds& box) {
    const Vector3 a = box.min(), b = box.max();
    const Vector3 p[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z},
                          {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    // The bottom ring, up, the top ring with each upright run down and back.
    const int order[] = {0, 1, 2, 3, 0, 4, 5, 1, 5, 6, 2, 6, 7, 3, 7, 4};
    std::vector<Vector3> out;
    for (int i : order) out.push_back(p[i]);
    return out;
}

engine::GameObject* EditorSelectionHighlight::line(int index) {
    while (static_cast<int>(lines_.size()) <= index) {
        engine::GameObject* g = engine::GameObject::create("SelectionOutline", transform());
        auto* l = g->addComponent<engine::LineRenderer>();
        l->setSharedMaterial(engine::Primitives::colouredMaterial(colour));
        l->startColor = l->endColor = colour;
        // The box corners are world positions, so the parent transform must not be applied to them
        // again.
        l->useWorldSpace = true;
        lines_.emplace_back(g);
    }
    return lines_[std::size_t(index)].get();
}

void EditorSelectionHighlight::lateUpdate() {
    EditorSelection* s = EditorSelection::instance;
    std::vector<Bounds> boxes;
    if (s) {
        for (const auto& e : s->selecteds) {
            Bounds b;
            if (e && outlineBounds(*e, b)) boxes.push_back(b);
        }
        if (LandmarkPoint* l = s->selectedLandmark.get()) boxes.emplace_back(l->transform()->position(), Vector3(1, 1, 1));
    }
    engine::Camera* cam = engine::Camera::main();
    int n = 0;
    for (Bounds b : boxes) {
        b.extents = b.extents + Vector3(margin, margin, margin);
        engine::GameObject* g = line(n++);
        if (!g) continue;
        auto* l = g->getComponent<engine::LineRenderer>();
        l->setPositions(boxPath(b));
        const float distance = cam ? (cam->transform()->position() - b.center).magnitude() : 10.0f;
        // At 100 m the default width is 0.4; nearer than 12.5 m the floor of 0.05 takes over.
        l->startWidth = l->endWidth = std::max(0.05f, distance * widthPerMetre);
        g->setActive(true);
    }
    for (std::size_t i = std::size_t(n); i < lines_.size(); ++i)
        if (engine::GameObject* g = lines_[i].get()) g->setActive(false);
    shown_ = n;
}

void EditorSelectionHighlight::onDestroy() { lines_.clear(); }
