/*
 * Keeps the roads linked at a piece as ids, looks them up on demand and passes changes on to them.
 * No road pointer is stored, so a road that is not loaded counts as no link until the store finds
 * it again. save, load and skipRecord share one fixed record layout and must change together. In
 * the editor, start hangs an extend handle on the piece, and update shows or hides it and forwards
 * dirt to the linked roads.
 */
#include "world/sections/RoadPiece.h"

#include "editor/EditorSelection.h"
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "world/roads/RoadExtendHandle.h"
#include "engine/render/Primitives.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/roads/RoadElement.h"

namespace {
RoadElement* roadOf(const std::string& id) {
    if (id.empty() || !WorldMapStore::instance) return nullptr;
    return dynamic_cast<RoadElement*>(WorldMapStore::instance->findLoadedObject(id));
}

std::string mapped(const std::string& id, const IdRemap* idMap) {
    // Without a map the id is kept. With one, an id it lacks becomes empty, which drops the link:
    // if the map holds only a to x, a is written as x and b as empty.
    if (!idMap) return id;
    auto it = idMap->find(id);
    return it == idMap->end() ? std::string() : it->second;
}
}  // namespace

RoadElement* RoadPiece::getLinkA() const { return roadOf(linkAId); }
RoadElement* RoadPiece::getLinkB() const { return roadOf(linkBId); }
void RoadPiece::setLinkA(const RoadElement* r) { linkAId = r ? r->id : std::string(); }
void RoadPiece::setLinkB(const RoadElement* r) { linkBId = r ? r->id : std::string(); }
void RoadPiece::setRoadType(const RoadElement* r) { roadID = r ? r->uid : std::string(); }

WorldObject* RoadPiece::getRoadTemplate() const {
    if (roadID.empty() || !WorldMapStore::instance) return nullptr;
    return WorldMapStore::instance->findTemplate(roadID);
}

bool RoadPiece::isConnected() const {
    const bool a = getLinkA() != nullptr, b = getLinkB() != nullptr;
    // With only link A found, an ordinary piece is connected but an intermediate one is not, so
    // bridgeTo can still give it a second road.
    return intermadiate ? (a && b) : (a || b);
}

RoadPiece* RoadPiece::getNextPiece() const {
    RoadElement* road = getLinkA();
    return road ? road->getEndPiece() : nullptr;
}

void RoadPiece::remove() {
    if (RoadElement* a = getLinkA()) a->remove();
    // Looked up only after road A is removed, so the lookup sees whatever that removal changed.
    if (RoadElement* b = getLinkB()) b->remove();
}

WorldObject* RoadPiece::owner() const { return getComponentInParent<WorldObject>(true); }

engine::Vector3 RoadPiece::pieceDirection() const {
    const engine::Transform* t = transform();
    return t->right() * axis.x + t->up() * axis.y + t->forward() * axis.z;
}

bool RoadPiece::bridgeTo(RoadPiece* other) {
    if (!other || other == this || !WorldMapStore::instance) return false;
    // A fully connected piece takes no further road (it would run a second road off the same link).
    if (isConnected() || other->isConnected()) return false;
    WorldObject* tpl = getRoadTemplate();
    if (!tpl || tpl != other->getRoadTemplate()) return false;
    // The road is placed at the midpoint, (10, 0, 5) for pieces at (0, 0, 0) and (20, 0, 10),
    // before connect joins it to both.
    const engine::Vector3 mid = (transform()->position() + other->transform()->position()) * 0.5f;
    auto* road = dynamic_cast<RoadElement*>(WorldMapStore::instance->placeNewObject(tpl, mid, engine::Quaternion::identity()));
    if (!road) return false;
    road->connect(this, other);
    return true;
}

void RoadPiece::save(engine::BinaryWriter& w, std::int32_t, const IdRemap* idMap) const {
    w.writeString(roadID);
    // Link B goes before link A. Only the links are mapped, because roadID names a template and
    // not a placed object.
    w.writeString(mapped(linkBId, idMap));
    w.writeString(mapped(linkAId, idMap));
}

void RoadPiece::load(engine::BinaryReader& r, std::int32_t) {
    // All three strings are read before a field changes, so a read that throws leaves the piece as
    // it was.
    std::string id = r.readString();
    std::string b = r.readString();
    std::string a = r.readString();
    roadID = std::move(id);
    linkBId = std::move(b);
    linkAId = std::move(a);
}

void RoadPiece::skipRecord(engine::BinaryReader& r, std::int32_t) {
    // The record carries no length of its own, so skipping it means reading exactly the strings
    // that save writes.
    for (int i = 0; i < 3; ++i) r.readString();
}

namespace {
std::vector<RoadPiece*>& pieceList() {
    static std::vector<RoadPiece*> pieces;
    return pieces;
}
}  // namespace

const std::vector<RoadPiece*>& RoadPiece::all() { return pieceList(); }

void RoadPiece::onEnable() {
    auto& l = pieceList();
    // The search keeps a piece from being listed twice if it is enabled again while still in the
    // list.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void RoadPiece::onDisable() {
    auto& l = pieceList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void RoadPiece::start() {
    // The test of outPoint keeps a second start from adding another handle.
    if (!EditorSelection::editorRunning() || outPoint) return;
    engine::GameObject* g = engine::GameObject::create("RoadOutPoint", transform());
    g->transform()->setLocalPosition({0, 0.5f, 0});
    g->addComponent<engine::SphereCollider>()->setRadius(1.5f);
    g->addComponent<RoadExtendHandle>()->r = this;
    // Drawn as a knob (no collider of its own: the handle's sphere takes the pointer).
    engine::Primitives::createChild(g->transform(), engine::PrimitiveType::Sphere, "Knob",
                                    engine::Primitives::colouredMaterial(engine::Color(0.2f, 0.8f, 1.0f, 1.0f)), {},
                                    {1.6f, 1.6f, 1.6f});
    outPoint = g;
}

bool RoadPiece::showsOutPoint() const {
    EditorSelection* s = EditorSelection::instance;
    if (s && !s->selecteds.empty()) return false;
    // One found link is enough to hide the handle of an ordinary piece, while an intermediate
    // piece keeps it even with both.
    return intermadiate || (!getLinkA() && !getLinkB());
}

void RoadPiece::update() {
    if (!EditorSelection::editorRunning()) return;
    if (engine::GameObject* g = outPoint.get()) {
        auto* h = g->getComponent<RoadExtendHandle>();
        // A drag keeps its handle until it ends.
        const bool shown = showsOutPoint() || (h && h->dragging());
        if (g->activeSelf() != shown) g->setActive(shown);
    }
    if (dirt == 0) return;
    // Raises each road to at least this piece's level: a 2 here lifts a road at 1 to 2, while a 1
    // leaves a road at 2 alone.
    for (RoadElement* road : {getLinkA(), getLinkB()})
        if (road) road->dirt = std::max(road->dirt, dirt);
    dirt = 0;
}
