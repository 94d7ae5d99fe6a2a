/*
 * Stores, loads and edits placed sections together with their road pieces, ground skirts,
 * navigation graphs and baked map data. The loading paths walk the same sub-record, but only load
 * fills the pieces; the graph and baked loads step over them. A drag begins by storing part of the
 * pose, and its later steps work from that stored state. Moving, turning and scaling store the
 * transform and raise dirt, which RoadPieceObject::update hands to the pieces and skirts before
 * clearing it.
 */
#include "world/sections/WorldSection.h"

#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/core/Transform.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/gps/GpsMapBlocks.h"
#include "world/sections/RoadPiece.h"
#include "world/terrain/ElevationSkirt.h"
#include "world/terrain/TerrainManager.h"

using engine::Matrix4x4;

engine::GameObject* MeshCombineSource::snapObject(engine::GameObject*, Matrix4x4& own, Matrix4x4& target) {
    own = Matrix4x4::identity();
    target = Matrix4x4::identity();
    return nullptr;
}

// ---- GPS data ----

void BlockMeshSet::setMeshFor(const SafeMesh& mesh, const engine::MeshFilter* filter) {
    std::lock_guard<std::mutex> guard(lock_);
    for (std::size_t i = 0; i < mrs.size(); ++i)
        if (mrs[i].get() == filter) {
            // Grows the list only as far as needed, filling the gap with default meshes: a filter
            // at index 2 with no meshes yet gives three entries, of which the last is set.
            if (sms.size() <= i) sms.resize(i + 1);
            sms[i] = mesh;
            return;
        }
}

void BlockMeshSet::addToGpsMap(engine::Vector2Int cell, const SafeTransform& pose) {
    // No GPS (the map builder, a scene without one): nothing to draw the map into.
    std::shared_ptr<GpsMapBlocks> blocks = GpsMapBlocks::current();
    if (!blocks) return;
    std::shared_ptr<GpsMapBlock> block = blocks->getOrCreateBlock(cell);
    std::lock_guard<std::mutex> guard(lock_);
    // ts runs parallel to sms and ts2 to txs. An entry without a pose of its own is combined with
    // a default SafeTransform instead of being left out.
    for (std::size_t i = 0; i < sms.size(); ++i)
        block->addMesh(sms[i], SafeTransform::combine(pose, i < ts.size() ? ts[i] : SafeTransform()));
    for (std::size_t i = 0; i < txs.size(); ++i)
        block->addTextLabel(txs[i], SafeTransform::combine(pose, i < ts2.size() ? ts2[i] : SafeTransform()));
}

// ---- record ----

NavGraph* WorldSection::graphOf(NavGraphKind kind) const {
    auto it = graphsByKind_.find(kind);
    return it == graphsByKind_.end() ? nullptr : it->second.get();
}

void WorldSection::save(engine::BinaryWriter& w, const IdRemap* idMap) {
    WorldObject::save(w, nullptr);
    const std::int64_t start = GameUtils::beginSizedBlock(w);
    // Counts empty refs as well, so the loop below must write a full entry for each of them. A
    // default piece supplies the blank record.
    w.writeInt32(static_cast<std::int32_t>(rs.size()));
    for (const auto& ref : rs) {
        RoadPiece* piece = ref.get();
        w.writeString(piece ? piece->uid : std::string());
        if (piece) piece->save(w, recordVersion, idMap);
        else RoadPiece().save(w, recordVersion, nullptr);
    }
    GameUtils::endSizedBlock(w, start);
}

void WorldSection::load(engine::BinaryReader& r) {
    readObjectRecord(r);
    const std::int64_t end = GameUtils::readBlockEnd(r);
    const std::int32_t count = r.readLength(1 + 3);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string pieceUid = r.readString();
        RoadPiece* found = nullptr;
        // Pieces are matched by uid and not by position, so the order of rs may differ from the
        // stored one. A stored piece with no match is still read past, or the next entry would
        // start in the wrong place.
        for (const auto& ref : rs)
            if (ref && ref->uid == pieceUid) {
                found = ref.get();
                break;
            }
        if (found) found->load(r, recordVersion);
        else RoadPiece::skipRecord(r, recordVersion);
    }
    // Ends at the stored block end whatever the entries used, so the caller can go on with the
    // next record.
    GameUtils::seekTo(r, end);
}

void WorldSection::readSkippingPieces(engine::BinaryReader& r) {
    readObjectRecord(r);
    const std::int64_t end = GameUtils::readBlockEnd(r);
    const std::int32_t count = r.readLength(1 + 3);
    for (std::int32_t i = 0; i < count; ++i) {
        // The piece uid stands before the piece record and is not covered by skipRecord.
        r.readString();
        RoadPiece::skipRecord(r, recordVersion);
    }
    GameUtils::seekTo(r, end);
}

std::optional<std::vector<WorldSection::StoredPiece>> WorldSection::piecesFromBytes(std::span<const std::uint8_t> bytes) {
    try {
        engine::MemoryStream m(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        engine::BinaryReader r(m);
        // The bytes start at the sized block, without the placed-object record that load reads
        // first. The call moves the reader past the length.
        GameUtils::readBlockEnd(r);
        const std::int32_t count = r.readLength(1 + 3);
        std::vector<StoredPiece> out;
        for (std::int32_t i = 0; i < count; ++i) {
            StoredPiece p;
            p.uid = r.readString();
            // These three reads follow the order of RoadPiece::save, with link B before link A.
            p.roadID = r.readString();
            p.linkBId = r.readString();
            p.linkAId = r.readString();
            out.push_back(std::move(p));
        }
        return out;
    } catch (const std::exception&) {
        // Entries read before the failure are dropped with the local list, so a caller gets the
        // whole list or nothing.
        return std::nullopt;
    }
}

void WorldSection::loadGraphData(NavGraphKind, engine::BinaryReader& r) { readSkippingPieces(r); }
void WorldSection::loadBaked(engine::Vector2Int, engine::BinaryReader& r) { readSkippingPieces(r); }

void WorldSection::initInstance(bool poolCopy) {
    WorldObject::initInstance(poolCopy);
    // The baked map objects are active only in a pool copy.
    for (const auto& set : gs)
        if (set) set->gameObject()->setActive(poolCopy);
    graphsByKind_.clear();
    // Keys and values pair up by index and the shorter list sets the limit: three keys and two
    // graphs give two entries. For a repeated key the last graph stays.
    for (std::size_t i = 0; i < agsKeys.size() && i < agsValues.size(); ++i) {
        graphsByKind_[agsKeys[i]] = agsValues[i];
        if (NavGraph* g = agsValues[i].get()) g->prepareSource();
    }
}

void WorldSection::stripEditorComponents() {
    WorldObject::stripEditorComponents();
    // With rs empty, a later load skips every stored piece. graphsByKind_ is left alone here, but
    // an initInstance after this rebuilds it from the emptied lists and finds no graphs.
    elevations.clear();
    smgs.clear();
    gs.clear();
    rs.clear();
    mrs.clear();
    agsKeys.clear();
    agsValues.clear();
}

void WorldSection::remove() {
    // Copied first, so that nothing is read from this section once its record is deleted.
    std::vector<engine::Ref<ElevationSkirt>> skirts = elevations;
    if (WorldMapStore* store = WorldMapStore::instance) store->deleteRecord(store->getRecord(id));
    for (const auto& s : skirts)
        if (ElevationSkirt* skirt = s.get()) skirt->markRemoved();
}

void WorldSection::refreshElevationSkirts() {
    TerrainManager* t = TerrainManager::instance;
    if (!t) return;
    for (const auto& s : elevations)
        if (ElevationSkirt* skirt = s.get()) t->refreshSkirt(skirt);
}

// ---- editor manipulation ----

void WorldSection::select() {
    if (EditorSelection* s = EditorSelection::instance) s->selectElement(this);
}

void WorldSection::moveBy(engine::Vector3 delta) {
    transform()->setPosition(transform()->position() + delta);
    storeTransform();
    // Raises the marker without lowering it, so a pending 2 still gets its ground reshaped.
    dirt = std::max(dirt, 1);
}

engine::Vector3 WorldSection::elementPosition() const { return transform()->position(); }
engine::Quaternion WorldSection::elementRotation() const { return transform()->rotation(); }
engine::Vector3 WorldSection::elementScale() const { return transform()->localScale(); }
engine::Matrix4x4 WorldSection::elementMatrix() const { return transform()->localToWorldMatrix(); }

namespace {
// The world axis (signed) nearest to a direction.
engine::Vector3 nearestAxis(engine::Vector3 d) {
    const engine::Vector3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    engine::Vector3 best = axes[0];
    // Only a strictly larger dot product replaces the best, so on a tie the earlier axis stays, in
    // the order x, y, z with plus before minus. For (0.6, 0, -0.8) the products peak at 0.8 for
    // minus z, which is returned.
    float bestDot = -1.0f;
    for (engine::Vector3 a : axes)
        for (float sign : {1.0f, -1.0f})
            if (float dot = engine::Vector3::dot(d, a * sign); dot > bestDot) {
                bestDot = dot;
                best = a * sign;
            }
    return best;
}
}  // namespace

void WorldSection::nudgeAlongView(engine::Vector3 step) {
    engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 right = cam ? nearestAxis(cam->transform()->right()) : engine::Vector3(1, 0, 0);
    const engine::Vector3 up = cam ? nearestAxis(cam->transform()->up()) : engine::Vector3(0, 0, 1);
    // step.y is not used. Without a main camera, step.x runs along world x and step.z along world
    // z.
    moveBy(right * step.x + up * step.z);
}

void WorldSection::beginMove() { dragRotation_ = transform()->rotation(); }

void WorldSection::moveElementBy(engine::Vector3 delta) {
    // Goes back to the rotation taken by beginMove, so a turn made by alignToSnaps in an earlier
    // step does not stay once the section leaves the snap.
    transform()->setPositionAndRotation(transform()->position() + delta, dragRotation_);
    // A zero move changes no position; it is called to store the transform and raise dirt.
    moveBy({0, 0, 0});
}

void WorldSection::beginRotate() {
    dragPosition_ = transform()->position();
    dragRotation_ = transform()->rotation();
}

void WorldSection::rotateElementAround(engine::Vector3 pivot, engine::Vector3 axis, float degrees) {
    const engine::Quaternion q = engine::Quaternion::angleAxis(degrees, axis);
    // Works from the pose at beginRotate, so degrees is the whole turn so far and not a step:
    // calls with 10 and then 30 end at 30. A half turn about the y axis through a pivot at 0 takes
    // a start of (2, 0, 0) to (-2, 0, 0).
    transform()->setPositionAndRotation(pivot + q * (dragPosition_ - pivot), q * dragRotation_);
    storeTransform();
    dirt = std::max(dirt, 1);
}

void WorldSection::beginScale() { dragScale_ = transform()->localScale(); }

void WorldSection::scaleElementBy(engine::Vector3 f) {
    // The factors apply to the scale at beginScale, so a start of 2 with factors 1.5 and then 2
    // ends at 4, not 6.
    transform()->setLocalScale(engine::Vector3::scale(dragScale_, f));
    storeTransform();
    dirt = std::max(dirt, 1);
}

void WorldSection::setElementPose(engine::Vector3 position, engine::Quaternion rotation) {
    transform()->setPositionAndRotation(position, rotation);
    storeTransform();
    dirt = std::max(dirt, 1);
}

void WorldSection::applyChildSnaps() {
    for (MeshCombineSource* source : gameObject()->getComponentsInChildren<MeshCombineSource>(false)) {
        Matrix4x4 a = Matrix4x4::identity(), b = Matrix4x4::identity();
        // Only the first source that finds a target counts. The two poses are discarded here: this
        // step reports the target to onSnapped, and alignToSnaps does the moving.
        if (engine::GameObject* target = source->snapObject(gameObject(), a, b)) {
            onSnapped(target);
            break;
        }
    }
    // Set even when nothing snapped, so that the ground is shaped again after the drop.
    dirt = 2;
}

engine::GameObject* WorldSection::findSnapTarget(Matrix4x4& first, Matrix4x4& second) {
    first = Matrix4x4::identity();
    second = Matrix4x4::identity();
    for (MeshCombineSource* source : gameObject()->getComponentsInChildren<MeshCombineSource>(false))
        if (engine::GameObject* target = source->snapObject(gameObject(), first, second)) return target;
    return nullptr;
}

void WorldSection::alignToSnaps() {
    Matrix4x4 first, second;
    if (!findSnapTarget(first, second)) return;
    // Undoes the snapping part's present pose and applies the wanted one, carrying the whole
    // section along. With no rotation, a part at x = 10 that should be at 12 takes a section at 4
    // to 6.
    const Matrix4x4 m = second * first.inverse() * transform()->localToWorldMatrix();
    transform()->setPositionAndRotation(m.multiplyPoint3x4({0, 0, 0}), m.rotation());
    // dirt is not raised here; in the palette drag, the moveElementBy or applyChildSnaps call
    // before it has done so.
    storeTransform();
}

// ---- road-piece objects ----

void RoadPieceObject::loadGraphData(NavGraphKind kind, engine::BinaryReader& r) {
    // Comes before the early return below, so the reader ends past the record even when there is
    // no graph to merge.
    WorldSection::loadGraphData(kind, r);
    NavGraph* main = NavGraph::graphOfKind(kind);
    NavGraph* own = graphOf(kind);
    if (!main || !own) return;
    // The section's graph is given its pose before the merge, so the main graph takes it in at the
    // right place.
    own->setGraphTransform(getSafeTransform());
    main->mergeGraph(*own);
}

void RoadPieceObject::loadBaked(engine::Vector2Int cell, engine::BinaryReader& r) {
    WorldSection::loadBaked(cell, r);
    for (const auto& set : gs)
        if (BlockMeshSet* s = set.get()) s->addToGpsMap(cell, getSafeTransform());
}

void RoadPieceObject::remove() {
    // Roads go before the section, while its pieces still hold the link ids that find them. The
    // loop uses a copy, so it stays valid if a removal changes rs.
    for (const auto& p : std::vector<engine::Ref<RoadPiece>>(rs))
        if (RoadPiece* piece = p.get()) piece->remove();
    WorldSection::remove();
}

void RoadPieceObject::start() {
    // Outside the editor the object disables itself, as update only forwards edits.
    if (!EditorSelection::editorRunning()) setEnabled(false);
}

void RoadPieceObject::update() {
    // Before the object is loaded, dirt is kept and not cleared, so a change made early is
    // forwarded later.
    if (!isLoaded() || dirt == 0) return;
    for (const auto& p : rs)
        if (RoadPiece* piece = p.get()) piece->dirt = std::max(piece->dirt, dirt);
    // Skirts are refreshed only at level 2, so a drag that leaves dirt at 1 updates the roads
    // without reshaping the ground at each step.
    if (dirt == 2) refreshElevationSkirts();
    dirt = 0;
}
