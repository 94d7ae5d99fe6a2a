// The world's ray, shape-cast and overlap queries.
#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// Longest query: beyond this a float ray loses centimetres.
constexpr float kMaxQueryDistance = 10000.0f;

// One rule set for rays, sweeps and overlaps, applied twice: mayAccept per Bullet object before
// the narrow test, then accepts on the collider that was really hit. The queries fill it with
// braces by position, so the field order matters; extra may be left out and is then null.
struct Filter {
    int32_t mask;
    bool triggers;
    const Rigidbody* ignoreBody;
    const Collider* ignoreCollider;
    const PhysicsWorld::CastFilter* extra = nullptr;

    // Without a list every body passes; with a list of count 0 none does. A null body never
    // matches, even against a null entry, so a collider without an owner is turned away whenever a
    // list is given.
    bool onlyBody(const Rigidbody* b) const {
        if (!extra || !extra->onlyBodies) return true;
        for (int i = 0; i < extra->onlyBodyCount; ++i)
            if (extra->onlyBodies[i] == b && b) return true;
        return false;
    }
    bool accepts(const Collider* c) const {
        // This comes first because the tests below read the collider's owner, trigger flag and
        // layer.
        if (!c || !PhysicsAccess::registered(c) || c == ignoreCollider) return false;
        // The null test on ignoreBody matters: without it, a query that ignores nobody would
        // reject each collider whose owner is null.
        if (ignoreBody && PhysicsAccess::owner(c) == ignoreBody) return false;
        if (c->isTrigger() && !triggers) return false;
        if (extra) {
            // The cast is made only when there is an extra filter, so plain queries don't pay for
            // it.
            bool field = dynamic_cast<const HeightfieldCollider*>(c) != nullptr;
            // The two flags exclude each other: with both set, nothing is accepted.
            if ((extra->skipHeightfields && field) || (extra->onlyHeightfields && !field)) return false;
            if (!onlyBody(PhysicsAccess::owner(c))) return false;
        }
        return LayerMask::contains(mask, PhysicsAccess::layer(c));
    }
    // Cheap test per Bullet object, before its shape is looked at.
    bool mayAccept(const btCollisionObject* o) const {
        // An object that maps to one collider gets the full test at once. One that maps to a body
        // gets a coarse test on the layers of its children, which can pass although the child then
        // hit does not. That is why the callbacks run accepts again on the resolved collider.
        if (Collider* c = colliderOfObject(o)) return accepts(c);
        if (Rigidbody* b = bodyOfObject(o)) {
            // With onlyHeightfields a body's object is dropped whole, without a look at its
            // children.
            if (extra && (extra->onlyHeightfields || !onlyBody(b))) return false;
            return b != ignoreBody && (PhysicsAccess::childLayers(b) & static_cast<uint32_t>(mask));
        }
        return false;
    }
};

// Where the segment origin + direction * [0, length] runs through the box (slab test).
bool clipToBox(const btVector3& lo, const btVector3& hi, Vector3 origin, Vector3 direction, float length, float& t0,
               float& t1) {
    // Starts from the whole segment and lets each axis narrow it. With x from 0, direction 1,
    // length 10 and a box from 2 to 4, the range becomes [2, 4]. An origin inside the box leaves
    // t0 at 0, which castShape reads as starting near.
    t0 = 0.0f;
    t1 = length;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
    for (int a = 0; a < 3; ++a) {
        // A segment parallel to this pair of faces is either outside for its whole length or not
        // limited by them; dividing by its tiny component would give huge or NaN bounds.
        if (std::fabs(d[a]) < 1e-9f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        float n = (lo[a] - o[a]) / d[a], f = (hi[a] - o[a]) / d[a];
        // Travelling in the negative direction meets the high face first. From 5 with direction -1
        // and a box from 2 to 4, n is 3 and f is 1, so they swap to the range 1 to 3.
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

// For a compound shape Bullet passes the child's index in m_triangleIndex and marks it with a
// shape part of -1. For a mesh the same field is a real triangle, so it must not be taken as a
// child; -1 is returned then.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
}

// Fills what rays and sweeps have in common. The triangle index is left alone here, and only the
// ray callback sets it.
RaycastHit makeHit(Collider* c, Vector3 point, Vector3 normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal.normalized();
    h.distance = distance;
    h.collider = c;
    h.rigidbody = PhysicsAccess::owner(c);
    return h;
}

// The sort is stable, so hits at equal distance stay in the order they were added. In castShape
// this keeps the colliders overlapped at the start ahead of swept hits at distance 0.
void sortByDistance(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Works in two modes. With all set it keeps each accepted hit, so one mesh may appear several
// times. Otherwise it keeps the nearest and shortens the ray as it goes, which lets Bullet pass
// over what lies further away.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    Filter filter;
    btVector3 from, to;
    float length;
    bool all;
    std::vector<RaycastHit>* out = nullptr;  // every hit (all) or the nearest
    RaycastHit* closest = nullptr;           // or the nearest only, straight into the caller's hit
    // Tells a first hit at the very end of the ray from no hit: its fraction of 1 is not below the
    // initial closest fraction of 1, so a comparison alone would lose it.
    bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.mayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = PhysicsWorld::Impl::resolve(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        // Returning the closest fraction unchanged keeps the ray at its present length, so a
        // rejected collider doesn't hide those behind it.
        if (!filter.accepts(c)) return m_closestHitFraction;
        if (!all && found && !(r.m_hitFraction < m_closestHitFraction)) return m_closestHitFraction;
        // Normals may come in the object's own space; only the rotation is applied, since a
        // direction has no position.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs over the whole ray: 0.2 of a length of 50 gives a distance of 10.
        RaycastHit h = makeHit(c, fromBt(from.lerp(to, r.m_hitFraction)), fromBt(n), r.m_hitFraction * length);
        // A part of -1 means the index was a compound child, already used to find the collider,
        // and not a triangle.
        if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart != -1) h.triangleIndex = r.m_localShapeInfo->m_triangleIndex;
        if (all) {
            out->push_back(h);
            // The fraction stays at its initial value in this mode, so later and further hits are
            // still reported.
            return m_closestHitFraction;
        }
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        // Bullet's own hasHit() looks at this field, so it is kept in step with the fraction.
        m_collisionObject = r.m_collisionObject;
        if (closest) *closest = h;
        else out->assign(1, h);
        return m_closestHitFraction;
    }
};

// The sweep's counterpart of the ray callback. Its distances count from where the sweep starts,
// which castShape may have moved forward along the path, so they are not final until castShape
// adds that offset.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    Filter filter;
    float length;
    bool all;
    std::vector<RaycastHit>* out;
    // Colliders already found overlapping at the start. They have their hit at distance 0 and must
    // not be reported a second time.
    const std::vector<Collider*>* skip;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.mayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = PhysicsWorld::Impl::resolve(r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo));
        if (!filter.accepts(c) || std::find(skip->begin(), skip->end(), c) != skip->end()) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, Bullet's m_hitPointLocal is in world space for convex sweeps, so it is
        // used without a transform, unlike the normal.
        RaycastHit h = makeHit(c, fromBt(r.m_hitPointLocal), fromBt(n), r.m_hitFraction * length);
        if (all) {
            // One entry per collider: its nearest.
            for (auto& e : *out)
                if (e.collider == c) {
                    if (h.distance < e.distance) e = h;
                    return m_closestHitFraction;
                }
            out->push_back(h);
            return m_closestHitFraction;
        }
        // The empty test lets in a first hit at fraction 1, which is not below the initial closest
        // fraction.
        if (r.m_hitFraction < m_closestHitFraction || out->empty()) {
            m_closestHitFraction = r.m_hitFraction;
            out->assign(1, h);
        }
        return m_closestHitFraction;
    }
};

// Collects the colliders that touch the probe, each once, in the order Bullet finds them. It
// serves both the overlap queries and the start of a shape cast.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    Filter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>* out;
    bool firstOnly;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // After a first result the remaining objects are turned away before their narrow test. The
        // pair in progress may still add more, so out can hold several colliders even with
        // firstOnly.
        if (firstOnly && !out->empty()) return false;
        return filter.mayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap. Bullet also reports points that are merely close, so a gap
        // of 0.001 is dropped while one of 0.00005 still counts as touching.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe can arrive on either side of the pair, and the child index has to be taken
        // from the same side as the other object.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        Collider* c = colliderOfWrapper(other);
        if (!c) c = PhysicsWorld::Impl::resolve(other->getCollisionObject(), probeFirst ? index1 : index0);
        if (!filter.accepts(c)) return 0;
        // One pair usually yields several contact points, hence the search before adding.
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};

// Scales the direction to unit length in place, so that distances along it are world distances:
// (0, 0, 5) becomes (0, 0, 1). Lengths under 1e-6 are refused, as they give no reliable direction.
bool usableDirection(Vector3& direction) {
    if (!direction.isFinite()) return false;
    float m = direction.magnitude();
    if (m < 1e-6f) return false;
    direction /= m;
    return true;
}

// Infinity becomes the longest query; negative values and NaN become 0. NaN needs its own test
// because it fails the comparison with 0 and std::min would hand it back. Rays treat 0 as no
// query, while castShape still tests the overlap at the start.
float clampDistance(float d) { return std::isnan(d) || d < 0.0f ? 0.0f : std::min(d, kMaxQueryDistance); }

}  // namespace

// Expects syncTransforms to have been called already, like the other internal queries here: the
// public forms do that, and these helpers do not.
bool PhysicsWorld::rayQuery(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                            QueryTriggerInteraction triggers, std::vector<RaycastHit>& out, bool all,
                            const Rigidbody* ignoreBody, const Collider* ignoreCollider) {
    // Cleared before the early returns, so bad input leaves an empty result and not the last
    // query's hits.
    out.clear();
    if (!origin.isFinite() || !usableDirection(direction)) return false;
    float length = clampDistance(maxDistance);
    if (length <= 0.0f) return false;
    RayCallback cb;
    cb.filter = {layerMask, hitsTriggers(triggers), ignoreBody, ignoreCollider};
    cb.from = toBt(origin);
    cb.to = toBt(origin + direction * length);
    cb.length = length;
    cb.all = all;
    cb.out = &out;
    impl_->world.rayTest(cb.from, cb.to, cb);
    if (all) sortByDistance(out);
    return !out.empty();
}

// The nearest-hit path without a vector: the callback writes straight into a local hit.
bool PhysicsWorld::rayClosest(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                              QueryTriggerInteraction triggers, RaycastHit& hit, const Rigidbody* ignoreBody,
                              const Collider* ignoreCollider, const CastFilter* extra) {
    if (!origin.isFinite() || !usableDirection(direction)) return false;
    float length = clampDistance(maxDistance);
    if (length <= 0.0f) return false;
    RayCallback cb;
    cb.filter = {layerMask, hitsTriggers(triggers), ignoreBody, ignoreCollider, extra};
    cb.from = toBt(origin);
    cb.to = toBt(origin + direction * length);
    cb.length = length;
    cb.all = false;
    RaycastHit nearest;
    cb.closest = &nearest;
    impl_->world.rayTest(cb.from, cb.to, cb);
    // The caller's hit is written only on success; after a miss or bad input it keeps its old
    // contents.
    if (cb.found) hit = nearest;
    return cb.found;
}

// Runs in three stages: with a list of bodies, cut the path down to the part near them; report
// what the shape overlaps at its start; then sweep the rest. Both lists end up in out, sorted by
// distance.
bool PhysicsWorld::castShape(const btConvexShape& shape, Vector3 origin, Quaternion rotation, Vector3 direction,
                             float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers,
                             std::vector<RaycastHit>& out, bool all, const Rigidbody* ignoreBody,
                             const Collider* ignoreCollider, const CastFilter* extra) {
    out.clear();
    if (!origin.isFinite() || !rotation.isFinite() || !usableDirection(direction)) return false;
    float length = clampDistance(maxDistance);
    const Filter filter{layerMask, hitsTriggers(triggers), ignoreBody, ignoreCollider, extra};
    // Against given bodies only: the part of the path near them is all that can hit.
    float skip = 0.0f;
    bool startsNear = true;
    if (extra && extra->onlyBodies) {
        // The box starts inside out, so the first setMin and setMax replace both corners.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        bool any = false;
        auto addBox = [&](const btCollisionObject* o) {
            // Without a broadphase handle the object is not in the collision world, and its bounds
            // would only stretch the path for nothing.
            if (!o || !o->getBroadphaseHandle()) return;
            btVector3 a, b;
            o->getCollisionShape()->getAabb(o->getWorldTransform(), a, b);
            lo.setMin(a);
            hi.setMax(b);
            any = true;
        };
        for (int i = 0; i < extra->onlyBodyCount; ++i) {
            const Rigidbody* b = extra->onlyBodies[i];
            if (!b || PhysicsAccess::worldOf(b) != this) continue;
            if (b->inWorld_) addBox(b->body_.get());
            // A body can also have satellite objects with shapes of their own; leaving out their
            // bounds could cut off a part of the path that hits them.
            for (auto* c : b->satellites_) addBox(c->object_.get());
        }
        // None of the listed bodies has an object in this world, so there is nothing to hit.
        if (!any) return false;
        btVector3 reachLo, reachHi;
        shape.getAabb(btTransform(toBt(rotation.normalized())), reachLo, reachHi);
        // The farthest corner of the rotated shape's bounds, plus some slack. Growing the target
        // box by it lets the shape be treated as a point on the path. A sphere of radius 0.5 has a
        // corner at about 0.866, giving a reach of about 0.966.
        float reach = std::max(reachLo.length(), reachHi.length()) + 0.1f;
        lo -= btVector3(reach, reach, reach);
        hi += btVector3(reach, reach, reach);
        float t0, t1;
        if (!clipToBox(lo, hi, origin, direction, length, t0, t1)) return false;
        // If the path enters the grown box only later, the shape cannot touch a listed body at its
        // start, and the overlap test is left out.
        startsNear = t0 <= 0.0f;
        skip = t0;
        // From here length is the end of the useful part, still measured from origin; the sweep
        // itself covers length - skip.
        length = t1;
    }
    // What the shape overlaps where it starts counts as hit at distance 0.
    std::vector<Collider*> inside;
    if (startsNear) {
        btCollisionObject probe;
        // Bullet wants a non-const shape pointer. The probe lives on the stack and is never added
        // to the world, so the shape need only outlive this call.
        probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
        probe.setWorldTransform(toBt(origin, rotation));
        OverlapCallback cb;
        cb.filter = filter;
        cb.probe = &probe;
        cb.out = &inside;
        cb.firstOnly = !all;
        impl_->world.contactTest(&probe, cb);
    }
    for (auto* c : inside) {
        // An overlap has no single entry point, so the hit uses the shape's origin and a normal
        // facing back along the cast.
        out.push_back(makeHit(c, origin, -direction, 0.0f));
        if (!all) return true;
    }
    // With a distance of 0 there is nothing to sweep, and the cast amounts to an overlap test.
    if (length - skip > 0.0f) {
        std::vector<RaycastHit> swept;
        SweepCallback cb;
        cb.filter = filter;
        cb.length = length - skip;
        cb.all = all;
        cb.out = &swept;
        cb.skip = &inside;
        Quaternion q = rotation.normalized();
        Vector3 from = origin + direction * skip;
        impl_->world.convexSweepTest(&shape, toBt(from, q), toBt(origin + direction * length, q), cb, 0.0f);
        // Back to distances from the caller's origin. If the useful part runs from 30 to 45, the
        // sweep is 15 long, and a hit at fraction 0.4 is 6 along it, thus at 36.
        for (auto& h : swept) h.distance += skip;
        out.insert(out.end(), swept.begin(), swept.end());
    }
    sortByDistance(out);
    return !out.empty();
}

// Results are in the order found, not by distance. Non-finite input gives an empty list. With
// firstOnly the callers look only at whether the list is empty.
void PhysicsWorld::overlapShape(const btCollisionShape& shape, Vector3 position, Quaternion rotation,
                                int32_t layerMask, QueryTriggerInteraction triggers, std::vector<Collider*>& out,
                                bool firstOnly, const Rigidbody* ignoreBody) {
    out.clear();
    if (!position.isFinite() || !rotation.isFinite()) return;
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(toBt(position, rotation));
    OverlapCallback cb;
    cb.filter = {layerMask, hitsTriggers(triggers), ignoreBody, nullptr};
    cb.probe = &probe;
    cb.out = &out;
    cb.firstOnly = firstOnly;
    impl_->world.contactTest(&probe, cb);
}

// ---- public forms ----

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                           QueryTriggerInteraction triggers) {
    // Must come before the query, which looks only at Bullet's objects and doesn't bring them up
    // to date itself.
    syncTransforms();
    return rayClosest(origin, direction, maxDistance, layerMask, triggers, hit, nullptr);
}

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                           QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int32_t layerMask, QueryTriggerInteraction triggers) {
    syncTransforms();
    std::vector<RaycastHit> hits;
    rayQuery(origin, direction, maxDistance, layerMask, triggers, hits, true, nullptr);
    return hits;
}

namespace {
// Copies as many as fit and returns that number. The hits arrive sorted, so 5 hits with room for 3
// give the nearest 3 and return 3; a full array doesn't tell whether there were more. A null array
// or a negative capacity gives 0.
int copyOut(const std::vector<RaycastHit>& hits, RaycastHit* results, int capacity) {
    int n = std::min<int>(static_cast<int>(hits.size()), std::max(0, capacity));
    if (results) std::copy_n(hits.begin(), n, results);
    return results ? n : 0;
}
// Same limits for overlaps, but these are unsorted, so which colliders are left out when space
// runs short has nothing to do with distance.
int copyOut(const std::vector<Collider*>& found, Collider** results, int capacity) {
    int n = std::min<int>(static_cast<int>(found.size()), std::max(0, capacity));
    if (results) std::copy_n(found.begin(), n, results);
    return results ? n : 0;
}
}  // namespace

int PhysicsWorld::raycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit* results, int capacity,
                                  float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
    return copyOut(raycastAll(origin, direction, maxDistance, layerMask, triggers), results, capacity);
}

bool PhysicsWorld::sphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                              int32_t layerMask, QueryTriggerInteraction triggers) {
    syncTransforms();
    // A zero or negative radius becomes a tiny sphere, so the cast acts nearly like a ray.
    btSphereShape sphere(std::max(radius, 1e-4f));
    std::vector<RaycastHit> hits;
    if (!castShape(sphere, origin, Quaternion::identity(), direction, maxDistance, layerMask, triggers, hits, false,
                   nullptr))
        return false;
    // castShape returns true only with a non-empty list, so front() is valid here; on a miss hit
    // stays as it was.
    hit = hits.front();
    return true;
}

int PhysicsWorld::sphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit* results,
                                     int capacity, float maxDistance, int32_t layerMask,
                                     QueryTriggerInteraction triggers, const CastFilter& filter) {
    syncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    std::vector<RaycastHit> hits;
    // The result can be ignored: a failed cast leaves hits empty, and copyOut then returns 0. The
    // filter is passed by pointer and used only during the call.
    castShape(sphere, origin, Quaternion::identity(), direction, maxDistance, layerMask, triggers, hits, true, nullptr,
              nullptr, &filter);
    return copyOut(hits, results, capacity);
}

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                           QueryTriggerInteraction triggers, const CastFilter& filter) {
    syncTransforms();
    return rayClosest(origin, direction, maxDistance, layerMask, triggers, hit, nullptr, nullptr, &filter);
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                    int32_t layerMask, QueryTriggerInteraction triggers) {
    syncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    std::vector<RaycastHit> hits;
    castShape(sphere, origin, Quaternion::identity(), direction, maxDistance, layerMask, triggers, hits, true, nullptr);
    return hits;
}

int PhysicsWorld::sphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit* results,
                                     int capacity, float maxDistance, int32_t layerMask,
                                     QueryTriggerInteraction triggers) {
    return copyOut(sphereCastAll(origin, radius, direction, maxDistance, layerMask, triggers), results, capacity);
}

namespace {
btBoxShape makeBox(Vector3 halfExtents) {
    // Negative half extents count as their absolute value, and flat boxes get a minimum thickness.
    Vector3 h{std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
              std::max(std::fabs(halfExtents.z), 1e-4f)};
    btBoxShape box(toBt(h));
    // Bullet keeps a core of the half extents less the margin. Capping the margin at half the
    // smallest extent keeps that core positive: a half extent of 0.01 gets a margin of 0.005,
    // while a box of 0.5 gets 0.01.
    box.setMargin(std::min({0.01f, h.x * 0.5f, h.y * 0.5f, h.z * 0.5f}));
    return box;
}
}  // namespace

bool PhysicsWorld::boxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                           Quaternion orientation, float maxDistance, int32_t layerMask,
                           QueryTriggerInteraction triggers) {
    syncTransforms();
    btBoxShape box = makeBox(halfExtents);
    std::vector<RaycastHit> hits;
    if (!castShape(box, center, orientation, direction, maxDistance, layerMask, triggers, hits, false, nullptr))
        return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::boxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                                 Quaternion orientation, float maxDistance, int32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
    syncTransforms();
    btBoxShape box = makeBox(halfExtents);
    std::vector<RaycastHit> hits;
    castShape(box, center, orientation, direction, maxDistance, layerMask, triggers, hits, true, nullptr);
    return hits;
}

namespace {
// A capsule between two points: its centre, rotation (Bullet's capsule runs along Y) and half length.
void capsuleBetween(Vector3 p1, Vector3 p2, Vector3& centre, Quaternion& rot, float& height) {
    centre = (p1 + p2) * 0.5f;
    Vector3 axis = p2 - p1;
    // The full distance between the two points, which is what btCapsuleShape takes as its height:
    // the rounded ends come on top. Points 2 apart with radius 0.5 make a capsule 3 long.
    height = axis.magnitude();
    // Points that coincide give no axis to divide by or turn to; any rotation will do, since the
    // capsule is then practically a sphere.
    rot = height > 1e-6f ? Quaternion::fromToRotation(Vector3::up(), axis / height) : Quaternion::identity();
}
}  // namespace

bool PhysicsWorld::capsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                               float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
    syncTransforms();
    Vector3 c;
    Quaternion q;
    float h;
    capsuleBetween(point1, point2, c, q, h);
    btCapsuleShape capsule(std::max(radius, 1e-4f), h);
    std::vector<RaycastHit> hits;
    if (!castShape(capsule, c, q, direction, maxDistance, layerMask, triggers, hits, false, nullptr)) return false;
    hit = hits.front();
    return true;
}

bool PhysicsWorld::checkSphere(Vector3 position, float radius, int32_t layerMask, QueryTriggerInteraction triggers) {
    syncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    std::vector<Collider*> found;
    // Only existence matters, so firstOnly ends the search early.
    overlapShape(sphere, position, Quaternion::identity(), layerMask, triggers, found, true, nullptr);
    return !found.empty();
}

bool PhysicsWorld::checkBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int32_t layerMask,
                            QueryTriggerInteraction triggers) {
    syncTransforms();
    btBoxShape box = makeBox(halfExtents);
    std::vector<Collider*> found;
    overlapShape(box, center, orientation, layerMask, triggers, found, true, nullptr);
    return !found.empty();
}

bool PhysicsWorld::checkCapsule(Vector3 point1, Vector3 point2, float radius, int32_t layerMask,
                                QueryTriggerInteraction triggers) {
    syncTransforms();
    Vector3 c;
    Quaternion q;
    float h;
    capsuleBetween(point1, point2, c, q, h);
    btCapsuleShape capsule(std::max(radius, 1e-4f), h);
    std::vector<Collider*> found;
    overlapShape(capsule, c, q, layerMask, triggers, found, true, nullptr);
    return !found.empty();
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 position, float radius, int32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    syncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    std::vector<Collider*> found;
    overlapShape(sphere, position, Quaternion::identity(), layerMask, triggers, found, false, nullptr);
    return found;
}

int PhysicsWorld::overlapSphereNonAlloc(Vector3 position, float radius, Collider** results, int capacity,
                                        int32_t layerMask, QueryTriggerInteraction triggers) {
    return copyOut(overlapSphere(position, radius, layerMask, triggers), results, capacity);
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                int32_t layerMask, QueryTriggerInteraction triggers) {
    syncTransforms();
    btBoxShape box = makeBox(halfExtents);
    std::vector<Collider*> found;
    overlapShape(box, center, orientation, layerMask, triggers, found, false, nullptr);
    return found;
}

int PhysicsWorld::overlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results, int capacity,
                                     Quaternion orientation, int32_t layerMask, QueryTriggerInteraction triggers) {
    // Goes through the allocating form, which also does the syncTransforms; the capacity limits
    // only the copying, not the search.
    return copyOut(overlapBox(center, halfExtents, orientation, layerMask, triggers), results, capacity);
}

}  // namespace engine
