// Road elements: chains of roads through their pieces, the centre-line curve, the record and its
// three readers, and the lanes they give the navigation graphs.
#include "world/roads/RoadElement.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <span>

#include "core/runtime/GameUtils.h"
#include "core/runtime/MapOrigin.h"
#include "editor/EditorHandles.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/ReadError.h"
#include "engine/math/Mathf.h"
#include "engine/math/Perlin.h"
#include "engine/math/Ray.h"
#include "engine/render/LODGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/physics/SphereCollider.h"
#include "engine/core/Transform.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/roads/RoadMeshBender.h"
#include "world/sections/RoadPiece.h"

using engine::Log;
using engine::Vector3;

namespace {
// Three floats in the order x, y, z make the 12 bytes per vector that readVector takes back and
// that readList uses as its element size.
void writeVector(engine::BinaryWriter& w, Vector3 v) {
    w.writeFloat(v.x);
    w.writeFloat(v.y);
    w.writeFloat(v.z);
}
Vector3 readVector(engine::BinaryReader& r) {
    // Named locals fix the read order: as arguments of one function call, the three reads could
    // run in any order and swap the coordinates.
    float x = r.readFloat();
    float y = r.readFloat();
    float z = r.readFloat();
    return {x, y, z};
}
void writeList(engine::BinaryWriter& w, const std::vector<Vector3>& list) {
    w.writeInt32(static_cast<std::int32_t>(list.size()));
    for (Vector3 v : list) writeVector(w, v);
}
std::vector<Vector3> readList(engine::BinaryReader& r) {
    // The argument 12 is the size of one element, so a count the remaining bytes cannot hold is
    // refused before the reserve below: with 24 bytes left, at most 2 vectors pass.
    const std::int32_t n = r.readLength(12);
    std::vector<Vector3> out;
    out.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) out.push_back(readVector(r));
    return out;
}
// Without a map the id goes out unchanged. With one, an id that the map lacks becomes the empty
// string, which pieceOf reads as "no piece", so a copied road does not stay tied to a section
// outside the copied set.
std::string mappedId(const std::string& id, const IdRemap* idMap) {
    if (!idMap) return id;
    auto it = idMap->find(id);
    return it == idMap->end() ? std::string() : it->second;
}
}  // namespace

RoadElement::RoadElement() { ignoreRaycast = true; }

// The derived lists belong to the instance and are made again by initInstance.
RoadElement::RoadElement(const RoadElement& o)
    : engine::Cloneable<RoadElement, WorldSection>(o), disturb(o.disturb), groundAlign(o.groundAlign), alignUp(o.alignUp),
      axis(o.axis), up(o.up), meshes(o.meshes), rmfs(o.rmfs), rmrs(o.rmrs), rmcs(o.rmcs), mgs(o.mgs), ts0(o.ts0),
      lines(o.lines), lts0(o.lts0), los(o.los), l(o.l), startSectionId(o.startSectionId), startPieceUid(o.startPieceUid),
      endSectionId(o.endSectionId), endPieceUid(o.endPieceUid), hasPrevious(o.hasPrevious), hasNext(o.hasNext),
      controlPoints(o.controlPoints), sideVectors(o.sideVectors), pathPoints(o.pathPoints), pathTangents(o.pathTangents),
      pathSides(o.pathSides), ts(o.ts), lts(o.lts) {}

// ---- chains ----

namespace {
// Roads hold their pieces by section id and uid and look them up on each call, so no pointer can
// go stale. The result is null for an empty id, a missing store, a section that is not found or an
// element that is not a RoadPiece. Callers must therefore test it each time.
RoadPiece* pieceOf(const std::string& sectionId, const std::string& pieceUid) {
    if (sectionId.empty() || pieceUid.empty() || !WorldMapStore::instance) return nullptr;
    WorldObject* owner = WorldMapStore::instance->findLoadedObject(sectionId);
    return owner ? dynamic_cast<RoadPiece*>(owner->findElement(pieceUid)) : nullptr;
}
}  // namespace

RoadPiece* RoadElement::getStartPiece() const { return pieceOf(startSectionId, startPieceUid); }
RoadPiece* RoadElement::getEndPiece() const { return pieceOf(endSectionId, endPieceUid); }

// Link A of a piece is the road that starts there and link B the road that ends there, as
// attachToPieces sets them. The next road is thus link A of the end piece, and the previous road
// is link B of the start piece.
RoadElement* RoadElement::getNextRoad() const {
    RoadPiece* p = getEndPiece();
    return p ? p->getLinkA() : nullptr;
}

RoadElement* RoadElement::getPreviousRoad() const {
    RoadPiece* p = getStartPiece();
    return p ? p->getLinkB() : nullptr;
}

// Walks back until a road has no previous one. In a closed ring there is no true start, and the
// result is the last new road met: for a ring A, B, C asked from A, the walk goes to C, then B,
// finds A again and returns B.
RoadElement* RoadElement::getChainStart() const {
    const RoadElement* at = this;
    std::set<const RoadElement*> seen{this};
    for (int i = 0; i < maxChainSteps; ++i) {
        RoadElement* previous = at->getPreviousRoad();
        if (!previous || !seen.insert(previous).second) break;
        at = previous;
    }
    return const_cast<RoadElement*>(at);
}

// Appends to both lists, so callers pass empty ones. Road i then lies between pieces i and i + 1,
// the pairing that relinkChain relies on. For a closed ring of three roads the lists hold 3 roads
// and 4 pieces, the first piece standing at both ends.
void RoadElement::collectChain(std::vector<RoadPiece*>& pieces, std::vector<RoadElement*>& roads) const {
    RoadElement* first = getChainStart();
    // Pushed even when it is null: leaving it out would shift each later piece by one against its
    // road.
    pieces.push_back(first->getStartPiece());
    roads.push_back(first);
    std::set<const RoadElement*> seen{first};
    // A closed ring of roads brings the walk back to a road it has: it ends there.
    RoadPiece* piece = first->getEndPiece();
    for (int step = 0; piece && step < maxChainSteps; ++step) {
        pieces.push_back(piece);
        RoadElement* next = piece->getLinkA();
        if (!next || !seen.insert(next).second) break;
        roads.push_back(next);
        piece = next->getEndPiece();
    }
}

// Changes only the road's side of the link; the piece learns of the road in attachToPieces. A null
// piece clears both strings, and a piece without an owner leaves the section id empty, so
// getStartPiece then finds nothing.
void RoadElement::setStartPiece(RoadPiece* piece) {
    WorldObject* owner = piece ? piece->owner() : nullptr;
    startSectionId = owner ? owner->id : std::string();
    startPieceUid = piece ? piece->uid : std::string();
}

void RoadElement::setEndPiece(RoadPiece* piece) {
    WorldObject* owner = piece ? piece->owner() : nullptr;
    endSectionId = owner ? owner->id : std::string();
    endPieceUid = piece ? piece->uid : std::string();
}

// The other half of the link: start piece to this road as link A, end piece as link B. Whatever
// road the piece held in that slot is replaced, so connect has to choose the ends before calling
// this.
void RoadElement::attachToPieces() {
    if (RoadPiece* s = getStartPiece()) s->setLinkA(this);
    if (RoadPiece* e = getEndPiece()) e->setLinkB(this);
}

// Expects the lists in the form collectChain gives them, in the new running order. Both lists may
// be reversed or joined beforehand, as long as road i still belongs between pieces i and i + 1.
void RoadElement::relinkChain(const std::vector<RoadPiece*>& pieces, const std::vector<RoadElement*>& roads) {
    // All links are cleared before the first one is set. A piece in mid-chain is shared by two
    // roads, so clearing inside the loop below would wipe the link that the road before it had
    // just made.
    for (RoadPiece* p : pieces)
        if (p) {
            p->setLinkA(nullptr);
            p->setLinkB(nullptr);
        }
    for (std::size_t i = 0; i < roads.size(); ++i) {
        RoadElement* road = roads[i];
        // A chain whose last end piece was not found has no more pieces than roads; its last road
        // has no partner here and keeps its old ends.
        if (!road || i + 1 >= pieces.size()) continue;
        // A failure is caught for each road on its own, so one bad road does not leave the rest of
        // the chain without links.
        try {
            road->setStartPiece(pieces[i]);
            road->setEndPiece(pieces[i + 1]);
            road->attachToPieces();
            road->dirt = 2;
        } catch (const std::exception& e) {
            Log::error("Road ", road->id, " cannot be relinked: ", e.what());
        }
    }
}

// Turns the piece half a turn about its own up axis, so it faces the other way along the road
// while its position stays. The owner stores the new pose afterwards, since the stored transform
// has to follow the one just set.
void RoadElement::flipPiece(RoadPiece* piece) {
    if (!piece) return;
    engine::Transform* t = piece->transform();
    t->setRotation(engine::Quaternion::lookRotation(-t->forward(), t->up()));
    if (WorldObject* owner = piece->owner()) owner->storeTransform();
}

// Makes this road run between two pieces in whichever direction the existing roads allow. A piece
// where a road already ends has link B taken, so it can only be the start of the new road; a piece
// where a road starts has link A taken and can only be the end. Where neither order fits, pieces
// are flipped or a whole chain is reversed. Does nothing if either piece is null.
void RoadElement::connect(RoadPiece* a, RoadPiece* b) {
    if (!a || !b) return;
    RoadPiece* s = a;
    RoadPiece* e = b;
    const bool aIn = a->getLinkB() != nullptr, bIn = b->getLinkB() != nullptr;
    if (aIn && bIn) {
        // Two chains meet head to head: the second one is turned round to run away from B.
        std::vector<RoadPiece*> p1, p2;
        std::vector<RoadElement*> r1, r2;
        a->getLinkB()->collectChain(p1, r1);
        b->getLinkB()->collectChain(p2, r2);
        // Example: with P0-r0-A and Q0-q0-Q1-q1-B, the joined pieces are P0, A, B, Q1, Q0 and the
        // roads r0, this, q1, q0. This road stands at index 1, so relinkChain gives it A as start
        // and B as end.
        std::vector<RoadElement*> roads = r1;
        roads.push_back(this);
        roads.insert(roads.end(), r2.rbegin(), r2.rend());
        std::vector<RoadPiece*> pieces = p1;
        pieces.insert(pieces.end(), p2.rbegin(), p2.rend());
        // The second chain now runs the opposite way, so its intermediate pieces have to face the
        // other way too. This comes before the relink, which marks the roads for a rebuild from
        // the pieces' poses.
        for (RoadPiece* p : p2)
            if (p && p->intermadiate) flipPiece(p);
        relinkChain(pieces, roads);
    } else {
        // Only B has a road ending at it, so the new road has to start there. If only A has one,
        // the order given already fits.
        if (!aIn && bIn) std::swap(s, e);
        else if (!aIn && !bIn) {
            if (a->intermadiate && b->intermadiate) {
                // A road already starts at A, so A's free slot is link B and the new road has to
                // end there. It then starts at B, which is turned to match. The next test is the
                // same case with A and B exchanged.
                if (a->getLinkA()) {
                    s = b;
                    e = a;
                    flipPiece(b);
                }
                if (b->getLinkA()) {
                    s = a;
                    e = b;
                    flipPiece(a);
                }
            } else if (a->intermadiate && !b->intermadiate) {
                // In a mixed pair with no road ending at either piece, the intermediate piece
                // becomes the end. Its link A stays out of this road's way, so a road that already
                // starts there can follow on. The opposite mix has this order already.
                s = b;
                e = a;
            }
        }
        setStartPiece(s);
        setEndPiece(e);
    }
    // Needed for the branch that only set the ids; after a relink it sets the same two links
    // again.
    attachToPieces();
    if (RoadPiece* sp = getStartPiece())
        if (RoadPiece* ep = getEndPiece()) {
            sp->setRoadType(this);
            ep->setRoadType(this);
        }
    dirt = 2;
    // The neighbours need their curve and meshes rebuilt but not their lines. The max keeps a
    // pending full rebuild: a road already at 2 stays at 2.
    if (RoadElement* before = getPreviousRoad()) before->dirt = std::max(before->dirt, 1);
    if (RoadElement* after = getNextRoad()) after->dirt = std::max(after->dirt, 1);
}

// Takes the road out and reverses whatever chain followed it. The roads before it keep their
// direction. The two pieces are looked up before the base class removes the section, because the
// relinking below needs them.
void RoadElement::remove() {
    RoadPiece* s = getStartPiece();
    RoadPiece* e = getEndPiece();
    WorldSection::remove();
    if (s) s->setLinkA(nullptr);
    if (e) {
        // Has to come before collectChain: with link B cleared, getChainStart stops at the
        // following road instead of walking back through the one being removed.
        e->setLinkB(nullptr);
        if (RoadElement* following = e->getLinkA()) {
            std::vector<RoadPiece*> pieces;
            std::vector<RoadElement*> roads;
            following->collectChain(pieces, roads);
            // Example: E-r1-F-r2-G becomes G-r2-F-r1-E. The piece E left open by the removal is
            // now the end of its chain with link A free, so a later connect can start a new road
            // from it.
            std::reverse(pieces.begin(), pieces.end());
            std::reverse(roads.begin(), roads.end());
            for (RoadPiece* p : pieces)
                if (p && p->intermadiate) flipPiece(p);
            relinkChain(pieces, roads);
        }
    }
}

// ---- curve ----

void RoadElement::placeBetweenPieces() {
    RoadPiece* S = getStartPiece();
    RoadPiece* E = getEndPiece();
    if (!S || !E) return;
    const engine::Transform* st = S->transform();
    const engine::Transform* et = E->transform();
    transform()->setPosition((st->position() + et->position()) * 0.5f);
    storeTransform();
    // A start piece that is not intermediate has its side vector reversed. At the end piece it is
    // the direction that is reversed instead, further down.
    const float s = S->intermadiate ? 1.0f : -1.0f;
    // The length of a side vector carries the width: it is the piece's x scale, which sampleCurve
    // reads back as a magnitude and blends along the road.
    sideVectors[0] = -st->right() * (s * st->localScale().x);
    sideVectors[3] = -et->right() * et->localScale().x;
    controlPoints[0] = MapOrigin::localToWorld(st->position()).toVector3();
    controlPoints[3] = MapOrigin::localToWorld(et->position()).toVector3();
    // The inner control points lie 0.33 of the straight distance from their ends, so the curve
    // leaves and meets each piece along its direction. For pieces 100 m apart the handles are 33 m
    // long.
    const float D = Vector3::distance(controlPoints[0], controlPoints[3]);
    controlPoints[1] = MapOrigin::localToWorld(st->position() + S->pieceDirection() * D * 0.33f).toVector3();
    Vector3 dirE = E->pieceDirection();
    if (!E->intermadiate) dirE = -dirE;
    controlPoints[2] = MapOrigin::localToWorld(et->position() - dirE * D * 0.33f).toVector3();
    // The element has just moved to the midpoint of its pieces, so the mesh and line transforms
    // derived from its pose have to be combined again.
    updateWorldTransforms();
}

// Fills the three path lists, index for index, from the control points and side vectors, so
// placeBetweenPieces has to run first. The lists are built aside and moved in at the end; an
// exception on the way leaves the old path whole.
void RoadElement::sampleCurve() {
    const auto& P = controlPoints;
    // One sample per 2 m of the straight distance, rounded up, and at least one even when both
    // ends coincide. A chord of 9 m gives 5 samples at t = 0, 0.25, 0.5, 0.75 and 1; a longer,
    // curved path gets no extra samples.
    const int n = std::max(1, static_cast<int>(std::ceil(Vector3::distance(P[0], P[3]) * 0.5f)));
    std::vector<Vector3> points, tangents, sides;
    points.reserve(std::size_t(n));
    const float w0 = sideVectors[0].magnitude(), w3 = sideVectors[3].magnitude();
    for (int i = 0; i < n; ++i) {
        // A single sample (a chord of 2 m or less) stands at the start.
        const float t = n > 1 ? float(i) / float(n - 1) : 0.0f;
        Vector3 point = GameUtils::bezierPoint(P[0], P[1], P[2], P[3], t);
        // The tangent is that of the smooth curve, also where the ground ray below moves the point
        // up or down.
        const Vector3 tangent = GameUtils::bezierTangent(P[0], P[1], P[2], P[3], t);
        if (groundAlign) {
            // From well above the curve: between two pieces the ground may rise metres above the
            // straight curve, and a ray starting under it would miss it and leave the road buried.
            const Vector3 scene = MapOrigin::worldToLocal(engine::Vector3D(point + Vector3::up() * groundRayHeight));
            engine::RaycastHit hit = EditorSelection::groundRaycast(engine::Ray(scene, Vector3::down()));
            if (hit.collider) point = MapOrigin::localToWorld(hit.point).toVector3();
        }
        // The smooth step keeps the width nearly constant close to both pieces. From width 4 to 6,
        // t = 0.25 gives a factor of 0.15625 and a width of 4.3125, where a straight blend would
        // give 4.5.
        const float width = engine::Mathf::lerp(w0, w3, engine::Mathf::smoothStep(0.0f, 1.0f, t));
        // The blended side is flattened against the tangent so it stays square to the path.
        // Blending and projecting both change its length, so it is normalised before the width is
        // applied.
        Vector3 side = Vector3::projectOnPlane(Vector3::slerp(sideVectors[0], sideVectors[3], t), tangent).normalized() * width;
        // The first and last samples are never rolled, so the road's edges still meet the pieces.
        // The noise depends only on the map position, so a rebuild of the same curve gives the
        // same roll. With disturb 10, noise of 0.8 rolls the side by 3 degrees.
        if (i > 0 && i < n - 1 && disturb != 0.0f) {
            const float noise = engine::Perlin::noise(point.x * 0.1f, point.z * 0.1f);
            side = engine::Quaternion::angleAxis((noise - 0.5f) * disturb, tangent) * side;
        }
        points.push_back(point);
        tangents.push_back(tangent);
        sides.push_back(side);
    }
    pathPoints = std::move(points);
    pathTangents = std::move(tangents);
    pathSides = std::move(sides);
}

float RoadElement::pathLength(const std::vector<Vector3>& points) {
    float sum = 0.0f;
    // Starting at 1 gives a length of 0 for an empty list or a single point, with no subtraction
    // from an unsigned size.
    for (std::size_t i = 1; i < points.size(); ++i) sum += Vector3::distance(points[i - 1], points[i]);
    return sum;
}

// Combines the stored local transforms with the element's pose in map coordinates. Entry i of ts
// and lts belongs to entry i of ts0 and lts0, and users of these lists depend on that order. The
// element's own scale is left out by setting it to one.
void RoadElement::updateWorldTransforms() {
    SafeTransform root = getSafeTransform();
    root.position = MapOrigin::localToWorld(root.position).toVector3();
    root.localScale = Vector3::one();
    ts.clear();
    lts.clear();
    for (const SafeTransform& t : ts0) ts.push_back(SafeTransform::combine(root, t));
    for (const SafeTransform& t : lts0) lts.push_back(SafeTransform::combine(root, t));
}

// ---- record ----

void RoadElement::save(engine::BinaryWriter& w, const IdRemap* idMap) {
    WorldSection::save(w, nullptr);
    w.writeString(mappedId(startSectionId, idMap));
    w.writeString(startPieceUid);
    w.writeString(mappedId(endSectionId, idMap));
    w.writeString(endPieceUid);
    w.writeBool(hasPrevious);
    w.writeBool(hasNext);
    for (Vector3 v : controlPoints) writeVector(w, v);
    for (Vector3 v : sideVectors) writeVector(w, v);
    writeList(w, pathPoints);
    writeList(w, pathSides);
    writeList(w, pathTangents);
    // Null entries are skipped in the loop below, so they must not be counted either, or the
    // reader would expect more blocks than follow.
    std::int32_t count = 0;
    for (const auto& ref : lines)
        if (ref) ++count;
    w.writeInt32(count);
    const std::int32_t version = WorldMapStore::instance ? WorldMapStore::instance->version : 1;
    for (const auto& ref : lines) {
        RoadLine* line = ref.get();
        if (!line) continue;
        w.writeString(line->uid);
        // The block's length lets a reader step over a line it does not know without understanding
        // its data.
        const std::int64_t start = GameUtils::beginSizedBlock(w);
        line->save(w, version);
        GameUtils::endSizedBlock(w, start);
    }
}

RoadElementRecord RoadElementRecord::read(engine::BinaryReader& r) {
    RoadElementRecord out;
    out.startSectionId = r.readString();
    out.startPieceUid = r.readString();
    out.endSectionId = r.readString();
    out.endPieceUid = r.readString();
    out.hasPrevious = r.readBool();
    out.hasNext = r.readBool();
    for (Vector3& v : out.controlPoints) v = readVector(r);
    for (Vector3& v : out.sideVectors) v = readVector(r);
    out.pathPoints = readList(r);
    out.pathSides = readList(r);
    out.pathTangents = readList(r);
    // Tested before the path is measured, so the length check below works on real coordinates.
    auto finite = [](std::span<const Vector3> list) {
        return std::all_of(list.begin(), list.end(), [](Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); });
    };
    for (const auto* list : {&out.pathPoints, &out.pathSides, &out.pathTangents})
        if (!finite(*list)) throw engine::ReadError("Road record: a path point or direction is not a finite number");
    if (!finite(out.controlPoints) || !finite(out.sideVectors))
        throw engine::ReadError("Road record: a control point or side vector is not a finite number");
    if (out.pathSides.size() != out.pathPoints.size() || out.pathTangents.size() != out.pathPoints.size())
        throw engine::ReadError(Log::concat("Road record: ", out.pathPoints.size(), " path points with ", out.pathSides.size(),
                                            " sides and ", out.pathTangents.size(), " tangents"));
    const float length = RoadElement::pathLength(out.pathPoints);
    // Written as a negated comparison so that a sum that is not a number is refused as well.
    // Finite but huge coordinates can overflow to infinity, which fails here too.
    if (!(length <= maxPathLength))
        throw engine::ReadError(Log::concat("Road record: a path of ", length, " m is longer than a road can be (",
                                            maxPathLength, " m)"));
    return out;
}

// Parses a copy of the bytes and turns any standard exception into an empty result. Bytes behind
// the last field are not looked at, so a full record with its lines still following is accepted.
std::optional<RoadElementRecord> RoadElementRecord::fromBytes(std::span<const std::uint8_t> bytes) {
    try {
        engine::MemoryStream m(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        engine::BinaryReader r(m);
        return read(r);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Common to the three loaders, which call it right behind their base class's part, since the
// record follows the section's data. The transforms are updated last because they start from the
// section's pose.
void RoadElement::readRecord(engine::BinaryReader& r) {
    // Nothing changes until the whole record has been read.
    RoadElementRecord rec = RoadElementRecord::read(r);
    startSectionId = std::move(rec.startSectionId);
    startPieceUid = std::move(rec.startPieceUid);
    endSectionId = std::move(rec.endSectionId);
    endPieceUid = std::move(rec.endPieceUid);
    hasPrevious = rec.hasPrevious;
    hasNext = rec.hasNext;
    controlPoints = rec.controlPoints;
    sideVectors = rec.sideVectors;
    pathPoints = std::move(rec.pathPoints);
    pathSides = std::move(rec.pathSides);
    pathTangents = std::move(rec.pathTangents);
    updateWorldTransforms();
}

// Returns the first match, so the uids of one road's lines have to differ. The same uid in a
// neighbouring road names the line that continues this one.
RoadLine* RoadElement::lineWithUid(const std::string& lineUid) const {
    for (const auto& ref : lines)
        if (ref && ref->uid == lineUid) return ref.get();
    return nullptr;
}

void RoadElement::load(engine::BinaryReader& r) {
    WorldSection::load(r);
    readRecord(r);
    // The smallest line entry is 9 bytes: 1 for the length of an empty uid and 8 for the block
    // length. With 90 bytes left, a count above 10 is refused.
    const std::int32_t count = r.readLength(1 + 8);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string lineUid = r.readString();
        const std::int64_t end = GameUtils::readBlockEnd(r);
        if (RoadLine* line = lineWithUid(lineUid)) line->load(r, recordVersion);
        // Always moves to the block's end, whether the line was unknown, read less than its block
        // or read it exactly, so the next uid is read from the right place.
        GameUtils::seekTo(r, end);
    }
    buildMeshes(0);
}

// Reads only as far as the path lists; the line blocks behind them are left alone here and in
// loadGraphData.
void RoadElement::loadBaked(engine::Vector2Int cell, engine::BinaryReader& r) {
    WorldSection::loadBaked(cell, r);
    readRecord(r);
    buildMeshes(1);
    const SafeTransform pose = getSafeTransform();
    for (const auto& set : gs)
        if (BlockMeshSet* s = set.get()) s->addToGpsMap(cell, pose);
}

void RoadElement::loadGraphData(NavGraphKind kind, engine::BinaryReader& r) {
    WorldSection::loadGraphData(kind, r);
    readRecord(r);
    buildLaneGraph(kind);
}

// Works on the lines' points in three steps: groups of neighbouring lines become vertices and
// edges, the section's graph is built from them and its lanes labelled, and the result is merged
// into the main graph. It returns early, without merging, if a graph is missing, there are no
// points or the build fails.
void RoadElement::buildLaneGraph(NavGraphKind kind) {
    // Has to come first: the points read below are the ones this re-places along the path.
    rebuildLines(1, kind);
    NavGraph* main = NavGraph::graphOfKind(kind);
    NavGraph* G = graphOf(kind);
    auto found = linkLinesByKind.find(kind);
    if (!main || !G || found == linkLinesByKind.end() || found->second.empty()) return;
    std::vector<RoadLinkInfo*> remaining = found->second;
    std::vector<Vector3> vertices;
    std::vector<int> edges;
    SafeTransform root = getSafeTransform();
    root.position = MapOrigin::localToWorld(root.position).toVector3();
    root.localScale = Vector3::one();
    // Gives the line's slot, which is also its slot in lts. A line that is not found gives
    // lines.size(), which the range tests on lts reject as long as lts is no longer than lines.
    auto indexOf = [&](const RoadLine* line) {
        for (std::size_t j = 0; j < lines.size(); ++j)
            if (lines[j].get() == line) return j;
        return lines.size();
    };
    int base = 0;
    for (int pass = 0; pass < 9999 && !remaining.empty(); ++pass) {
        // A group is a run of lines between which lanes may be changed. It ends where two
        // neighbours both bar the transition or run in different directions. With flags no, yes,
        // yes, no and equal directions, the groups are the first two lines and the last two. At
        // least one line is taken per pass, so the loop ends.
        std::size_t groupSize = 1;
        while (groupSize < remaining.size()) {
            const RoadLinkInfo* last = remaining[groupSize - 1];
            const RoadLinkInfo* next = remaining[groupSize];
            if ((last->blockTransition && next->blockTransition) || last->invert != next->invert) break;
            ++groupSize;
        }
        std::vector<std::vector<Vector3>> points(groupSize);
        for (std::size_t k = 0; k < groupSize; ++k) {
            RoadLinkInfo* line = remaining[k];
            const std::size_t j = indexOf(line);
            if (j >= lts.size()) continue;
            auto held = line->lock();
            // The points go from the line's space to the map and from there into the element's
            // unscaled space, which the graph transform set below refers to.
            for (Vector3 p : line->vs()) points[k].push_back(root.inverseTransformPoint(lts[j].transformPoint(p)));
        }
        for (std::size_t k = 0; k < groupSize; ++k) {
            const int n = static_cast<int>(points[k].size());
            // The next line of the group may have fewer points: a cross edge needs its partner.
            const int partners = k + 1 < groupSize ? static_cast<int>(points[k + 1].size()) : 0;
            for (int m = 0; m < n; ++m) {
                vertices.push_back(points[k][std::size_t(m)]);
                if (m < n - 1) edges.insert(edges.end(), {base + m, base + m + 1});
                // Line k fills the indices base to base + n - 1, so base + m + n is point m of the
                // next line. With lines of 4 and 3 points at base 0, the cross edges are 1-5 and
                // 2-6. The first and last points of a line get none.
                if (m > 0 && m < n - 1 && m < partners) edges.insert(edges.end(), {base + m, base + m + n});
            }
            // Runs on across groups as well, because all groups share one vertex list.
            base += n;
        }
        remaining.erase(remaining.begin(), remaining.begin() + static_cast<std::ptrdiff_t>(groupSize));
    }
    if (vertices.empty()) return;
    G->setGraphTransform(getSafeTransform());
    G->clearGraph();
    if (!G->buildFromLines(vertices, edges)) return;
    for (RoadLinkInfo* line : found->second) {
        const std::size_t j = indexOf(line);
        if (j >= lts.size()) continue;
        Vector3 first, second;
        {
            // The lock covers only the reading of the two points and is released before the graph
            // is searched.
            auto held = line->lock();
            if (line->vs().size() < 2) continue;
            first = lts[j].transformPoint(line->vs()[0]);
            second = lts[j].transformPoint(line->vs()[1]);
        }
        // The nearest-node query takes scene points: map points go through the origin first, so the
        // seeds are found wherever the origin stands.
        const RoadNodeRef a = G->findNearestNode(MapOrigin::worldToLocal(engine::Vector3D(first)), 0.1f);
        const RoadNodeRef b = G->findNearestNode(MapOrigin::worldToLocal(engine::Vector3D(second)), 0.1f);
        // The line's first two points give the labelling its start and its direction. All lines
        // are labelled before the merge, so the main graph is given a labelled one.
        G->labelLanesFrom(a, b);
    }
    main->mergeGraph(*G);
}

// ---- set-up and play ----

void RoadElement::initInstance(bool poolCopy) {
    WorldSection::initInstance(poolCopy);
    auto* tpl = dynamic_cast<RoadElement*>(original.get());
    if (!tpl) tpl = this;
    templateMeshes.clear();
    for (const auto& m : tpl->meshes) {
        RoadMeshBender* bender = m.get();
        if (bender) {
            bender->bendMesh(axis, up);
            if (RoadMeshBender* s = bender->start.get()) s->bendMesh(axis, up);
            if (RoadMeshBender* e = bender->end.get()) e->bendMesh(axis, up);
        }
        // A null bender is kept as a null entry, so the index still matches the template's mesh
        // list.
        templateMeshes.push_back(bender);
    }
    templateLines.clear();
    for (const auto& line : tpl->lines) templateLines.push_back(line.get());
    linkLinesByKind.clear();
    for (const auto& ref : lines)
        if (auto* link = dynamic_cast<RoadLinkInfo*>(ref.get())) linkLinesByKind[link->type].push_back(link);
    // Larger d first; a plain comparison keeps the order a strict weak one.
    for (auto& [kind, list] : linkLinesByKind)
        std::stable_sort(list.begin(), list.end(), [](const RoadLinkInfo* a, const RoadLinkInfo* b) { return a->d > b->d; });
    // Through this pointer a line reaches its neighbours by previousLine and nextLine, so it has
    // to name this instance and not the template.
    for (const auto& ref : lines)
        if (RoadLine* line = ref.get()) line->chain = this;
}

// Adds the owners of both end pieces, so a collected road brings along the sections it is tied to.
// One owner at both ends is entered once, as the target is a set.
void RoadElement::collectInto(std::set<WorldObject*>& objects) {
    WorldSection::collectInto(objects);
    for (RoadPiece* p : {getStartPiece(), getEndPiece()})
        if (p)
            if (WorldObject* owner = p->owner()) objects.insert(owner);
}

// Reduces the road to its most detailed meshes. Objects are destroyed while the reference lists
// still name them, and the lists are cleared only afterwards.
void RoadElement::stripEditorComponents() {
    if (engine::LODGroup* group = l.get()) {
        std::vector<engine::LOD> lods = group->getLODs();
        if (!lods.empty()) {
            for (const auto& r : rmrs) {
                engine::MeshRenderer* renderer = r.get();
                if (!renderer) continue;
                const auto& keep = lods.front().renderers;
                if (std::none_of(keep.begin(), keep.end(), [&](const auto& k) { return k.get() == static_cast<engine::Renderer*>(renderer); }))
                    GameUtils::destroySafe(engine::Ref<engine::Object>(renderer->gameObject()));
            }
            engine::LOD first = lods.front();
            // The remaining level takes over the last level's threshold, so the road disappears at
            // the same size as before. Levels at 0.6, 0.3 and 0.05 become a single one at 0.05.
            first.screenRelativeTransitionHeight = lods.back().screenRelativeTransitionHeight;
            group->setLODs({first});
        }
    }
    for (const auto& m : meshes)
        if (RoadMeshBender* b = m.get(); b && b->isStartEnd) GameUtils::destroySafe(engine::Ref<engine::Object>(b->gameObject()));
    WorldSection::stripEditorComponents();
    meshes.clear();
    templateMeshes.clear();
    rmfs.clear();
    rmrs.clear();
    rmcs.clear();
    mgs.clear();
    lines.clear();
    templateLines.clear();
    ts0.clear();
    ts.clear();
    lts0.clear();
    lts.clear();
    los.clear();
}

RoadLine* RoadElement::previousLine(const RoadLine& line) {
    RoadElement* road = getPreviousRoad();
    return road ? road->lineWithUid(line.uid) : nullptr;
}

RoadLine* RoadElement::nextLine(const RoadLine& line) {
    RoadElement* road = getNextRoad();
    return road ? road->lineWithUid(line.uid) : nullptr;
}

void RoadElement::start() {
    WorldSection::start();
    // Outside the editor update would return at once, so the component switches itself off.
    if (!EditorSelection::editorRunning()) setEnabled(false);
    else placeHandle();
}

engine::Vector3 RoadElement::curveMiddle() const {
    // The cubic Bezier at t = 1/2; the control points are map positions.
    const auto& p = controlPoints;
    // The Bezier weights at the middle are 1, 3, 3 and 1, which add up to 8, hence the factor
    // 0.125. Control values 0, 3, 7 and 10 give (0 + 9 + 21 + 10) / 8 = 5.
    const engine::Vector3 mid = (p[0] + p[1] * 3.0f + p[2] * 3.0f + p[3]) * 0.125f;
    return MapOrigin::worldToLocal(engine::Vector3D(mid.x, mid.y, mid.z));
}

// Makes the handle on the first call and only moves it on later ones, so update can call it after
// each change of the curve. Outside the editor it makes nothing and returns null.
engine::GameObject* RoadElement::placeHandle() {
    if (!EditorSelection::editorRunning()) return nullptr;
    engine::GameObject* h = handle.get();
    if (!h) {
        h = engine::GameObject::create("RoadHandle", transform());
        auto* sphere = h->addComponent<engine::SphereCollider>();
        sphere->setRadius(1.2f);
        sphere->setIsTrigger(true);
        h->addComponent<EditorObjectPointerProxy>()->o = this;
        engine::Primitives::createChild(h->transform(), engine::PrimitiveType::Sphere, "Knob",
                                        engine::Primitives::colouredMaterial(engine::Color(1.0f, 0.85f, 0.2f, 1.0f)), {},
                                        {1.2f, 1.2f, 1.2f});
        handle = h;
    }
    h->transform()->setPosition(curveMiddle() + engine::Vector3(0, 1.0f, 0));
    return h;
}

// Acts on the dirt value: 0 means up to date, 1 rebuilds curve and meshes, 2 also the lines and
// the elevation skirts. The steps depend on each other: control points first, then the sampled
// path, then what is laid along it.
void RoadElement::update() {
    if (!EditorSelection::editorRunning() || !isLoaded() || dirt == 0) return;
    // Refreshed before the meshes, since an end where no road continues gets a cap.
    hasNext = getNextRoad() != nullptr;
    hasPrevious = getPreviousRoad() != nullptr;
    placeBetweenPieces();
    sampleCurve();
    placeHandle();
    buildMeshes(0);
    if (dirt == 2) {
        rebuildLines(0, NavGraphKind::None);
        refreshElevationSkirts();
    }
    // Cleared only at the end, so if a step throws, the road stays marked and is tried again.
    dirt = 0;
}

void RoadElement::installAuthoringHooks() {
    // The hook captures nothing and takes any world object; one that is not a road is passed over.
    WorldMapStore::rebuildRoadLines() = [](WorldObject& o) {
        if (auto* road = dynamic_cast<RoadElement*>(&o)) road->rebuildLines(0, NavGraphKind::None);
    };
}
