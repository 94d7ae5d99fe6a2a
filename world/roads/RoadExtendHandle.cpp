#include "world/roads/RoadExtendHandle.h"

#include <cmath>

#include "core/runtime/MapOrigin.h"
#include "editor/EditorCamera.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/PointerEventData.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/roads/RoadElement.h"
#include "world/sections/RoadPiece.h"
#include "world/sections/WorldSection.h"
#include "world/terrain/TerrainManager.h"

using engine::PointerEventData;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

engine::Ref<engine::LineRenderer>& sharedLine() {
    static engine::Ref<engine::LineRenderer> line;
    return line;
}

void showLine(bool on) {
    if (engine::LineRenderer* l = sharedLine().get()) l->gameObject()->setActive(on);
}

// The ground under a screen point: the terrain, else the level plane through the map origin. Nothing
// when the point lies above the horizon (the plane is met behind the camera, or never).
std::optional<Vector3> groundUnder(Vector2 screen) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const engine::Ray ray = cam->screenPointToRay({screen.x, screen.y, 0});
    float d = 0.0f;
    if (TerrainManager* terrain = TerrainManager::instance) {
        terrain->raycastTerrain(ray, d);
    } else if (std::fabs(ray.direction.y) > 1e-9f) {
        // No terrain at all: the level plane through the map origin, as the terrain manager answers.
        d = (MapOrigin::worldToLocal(engine::Vector3D()).y - ray.origin.y) / ray.direction.y;
    }
    if (!(d > 0.0f) || !std::isfinite(d)) return std::nullopt;
    return ray.getPoint(d);
}

}  // namespace

engine::LineRenderer* RoadExtendHandle::previewLine() { return sharedLine().get(); }

void RoadExtendHandle::start() {
    if (sharedLine()) return;
    engine::GameObject* g = engine::GameObject::create("RoadExtendPreview");
    auto* line = g->addComponent<engine::LineRenderer>();
    line->setPositionCount(2);
    line->useWorldSpace = true;
    line->startColor = line->endColor = engine::Color::black();
    line->startWidth = line->endWidth = 0.3f;
    g->setActive(false);
    sharedLine() = line;
}

void RoadExtendHandle::beginAt(Vector2) {
    RoadPiece* piece = r.get();
    dragging_ = false;
    if (!piece || piece->isConnected()) return;
    dragging_ = true;
    committed_ = false;
    showLine(true);
}

void RoadExtendHandle::dragTo(Vector2 screen) {
    RoadPiece* piece = r.get();
    // One road per drag: once bridged, the rest of the drag lays nothing more.
    if (!dragging_ || committed_ || !piece || piece->isConnected()) return;
    engine::Camera* cam = engine::Camera::main();
    if (const std::optional<Vector3> hit = groundUnder(screen))
        if (engine::LineRenderer* l = sharedLine().get()) {
            l->setPosition(0, piece->transform()->position());
            l->setPosition(1, *hit);
        }
    if (!cam) return;
    // The nearest free piece within reach on screen; bridgeTo refuses connected ones.
    RoadPiece* best = nullptr;
    float bestPixels = bridgePixels;
    for (RoadPiece* other : RoadPiece::all()) {
        if (other == piece || other->isConnected() || other->getRoadTemplate() != piece->getRoadTemplate()) continue;
        const Vector3 s = cam->worldToScreenPoint(other->transform()->position());
        if (s.z <= 0.0f) continue;  // behind the camera
        const float pixels = (Vector2(s.x, s.y) - screen).magnitude();
        if (pixels < bestPixels) {
            bestPixels = pixels;
            best = other;
        }
    }
    if (best && piece->bridgeTo(best)) {
        committed_ = true;
        showLine(false);
    }
}

WorldObject* RoadExtendHandle::drop(Vector2 screen) {
    RoadPiece* piece = r.get();
    const bool was = dragging_;
    dragging_ = false;
    showLine(false);
    if (!was || committed_ || !piece || piece->isConnected()) return nullptr;
    WorldMapStore* store = WorldMapStore::instance;
    const std::optional<Vector3> ground = groundUnder(screen);
    if (!store || !ground) return nullptr;
    const Vector3 point = *ground + Vector3(0, 1, 0);
    Vector3 dir = point - piece->transform()->position();
    dir.y = 0;
    if (dir.sqrMagnitude() < 1e-4f) return nullptr;  // dropped on the piece itself
    dir = dir.normalized();

    // A free node extends with its own kind; any other piece lays the plain free node.
    auto* own = dynamic_cast<RoadPieceObject*>(piece->owner());
    WorldObject* tpl = nullptr;
    if (own && own->rs.size() == 1 && piece->intermadiate) tpl = store->findTemplate(own->uid);
    if (!tpl) tpl = store->findTemplate(freeNodeTemplate);
    if (!tpl) {
        engine::Log::error("No template ", freeNodeTemplate, " for a new road node");
        return nullptr;
    }
    // A node is turned so that its piece's direction runs along the new road: the road then leaves
    // and arrives without a twist (free nodes face back along their chain, their axis reversed).
    auto facing = [&](const RoadPiece* p) { return Quaternion::lookRotation(p && p->axis.z < 0 ? -dir : dir, Vector3::up()); };
    auto* tplSection = dynamic_cast<WorldSection*>(tpl);
    const RoadPiece* tplPiece = tplSection && !tplSection->rs.empty() ? tplSection->rs.front().get() : nullptr;
    WorldObject* node = store->placeNewObject(tpl, point, tpl->transform()->rotation().inverse() * facing(tplPiece));
    auto* section = dynamic_cast<WorldSection*>(node);
    RoadPiece* next = section && !section->rs.empty() ? section->rs.front().get() : nullptr;
    if (!node || !next) {
        if (node) store->deleteRecord(store->getRecord(node->id));
        return nullptr;
    }
    node->transform()->setLocalScale(piece->transform()->lossyScale());
    node->storeTransform();
    next->intermadiate = true;
    next->roadID = piece->roadID;
    // A lone end faces the road that leaves it.
    if (own && !piece->getLinkA() && !piece->getLinkB()) {
        own->transform()->setRotation(facing(piece));
        own->storeTransform();
    }
    if (!piece->bridgeTo(next)) {
        store->deleteRecord(store->getRecord(node->id));
        return nullptr;
    }
    return node;
}
