// Lane queries and lane walking on a navigation graph: where a point meets the lanes, and how a
// LanePosition moves along them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "core/runtime/GameUtils.h"
#include "roads/GraphPointTag.h"
#include "roads/NavGraph.h"
#include "roads/TrafficPointRef.h"
#include "roads/VehicleKindFlags.h"

using engine::Vector3;

namespace {
// Every walk gives up after this many segments (a loop of lanes, a very long distance).
constexpr int maxWalkSteps = 999;

// Dropping the height makes the nearest-lane searches measure over the ground, so a point well
// above or below a road still matches it.
Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// Hands pooled lists back to their graph when the scope ends.
struct PooledKeys {
    // The unique_ptr member rules out copies and the declared destructor suppresses the implicit
    // move, so a list goes back to its pool once, when its scope ends. The graph is held by
    // reference and must outlive the guard.
    NavGraph& graph;
    std::unique_ptr<NavGraph::KeyList> list;
    ~PooledKeys() {
        if (list) graph.releaseKeyList(std::move(list));
    }
    const NavGraph::KeyList& operator*() const { return *list; }
    const NavGraph::KeyList* operator->() const { return list.get(); }
};
// Same guard for the node list of one cell; it must stay alive while the list is iterated, because
// the destructor gives the list back for reuse.
struct PooledNodes {
    NavGraph& graph;
    std::unique_ptr<NavGraph::NodeList> list;
    ~PooledNodes() {
        if (list) graph.releaseNodeList(std::move(list));
    }
};

// The square of cells that a radius around a graph-frame point reaches, x outer, z inner.
template <class Visit>
void forCellsAround(NavGraph& g, Vector3 q, float radius, Visit&& visit) {
    // The reach is rounded up to whole cells: with a mapStep of 10 and a radius of 25, r is 3 and
    // 7 x 7 = 49 cells are visited. The corners of that square lie beyond the radius, so callers
    // still have to test the real distance.
    const engine::Vector2Int c = g.cellOf(q);
    const int r = static_cast<int>(std::ceil(radius / g.mapStep));
    for (int x = c.x - r; x <= c.x + r; ++x)
        for (int z = c.y - r; z <= c.y + r; ++z) visit(engine::Vector2Int{x, z});
}

// Finds nodes by the cell they lie in. The lane queries built on it therefore look at segments
// through their from-node: a segment is considered when its starting node is in the searched
// square.
template <class Visit>
void forNodesAround(NavGraph& g, Vector3 q, float radius, Visit&& visit) {
    // One pooled list is taken per cell and returned before the next cell is read; empty entries
    // in it are skipped.
    forCellsAround(g, q, radius, [&](engine::Vector2Int cell) {
        PooledNodes nodes{g, g.nodesInCell(cell)};
        for (const NavGraph::NodePtr& n : *nodes.list)
            if (n) visit(*n);
    });
}

// The walk common to the moving and look-ahead operations. `onSegment(a, b, len, t)` is asked on
// each segment, before the end test, and returns true to stop there; `atEnd(a, b, len, t)` runs when
// the walk ends on a segment; `afterStep(passedNode, len)` after every step.
enum class WalkEnd { Done, MissingNode, StepFailed, OutOfSteps };

// Holds `pos` by reference, so a run moves the caller's LanePosition from segment to segment. The
// sign of `distance` gives the direction, and the callbacks may read the caller's position, which
// is already on the new segment when `afterStep` runs.
struct Walk {
    NavGraph& graph;
    LanePosition& pos;
    float distance;
    const VehicleKindFlags* kinds;
    int vehicle;

    // A distance of zero counts as forward.
    int d() const { return distance >= 0.0f ? 1 : -1; }

    template <class OnSegment, class AtEnd, class AfterStep>
    WalkEnd run(OnSegment&& onSegment, AtEnd&& atEnd, AfterStep&& afterStep) {
        const int dir = d();
        // Forward, t is the target measured from the from-node; backward, it is negative and
        // measured from the to-node. On a segment of length 10 with offset 4, a distance of 9
        // gives t = 13: past the end, so one step leaves t = 3 on the next. A distance of -9 gives
        // t = -6 - 9 = -15, and after the step t = -5, which is 5 back from the end of the
        // previous segment.
        float t = float(dir) * graph.segmentProgress(dir, pos) + distance;
        for (int step = 0; step < maxWalkSteps; ++step) {
            // Both nodes are looked up again on each round because stepping changes the keys. This
            // is also where a dead end shows: a forward step succeeds even if no next key could be
            // picked, and the missing to-node ends the walk here.
            NavGraph::NodePtr a = graph.getNode(pos.fromKey), b = graph.getNode(pos.toKey);
            if (!a || !b) return WalkEnd::MissingNode;
            const float len = (b->position - a->position).magnitude();
            if (onSegment(*a, *b, len, t)) return WalkEnd::Done;
            const bool ends = dir > 0 ? t <= len : len >= -t;
            if (ends) {
                atEnd(*a, *b, len, t);
                return WalkEnd::Done;
            }
            // Must be read before stepSegment, which overwrites both keys.
            const RoadNodeRef passed = dir > 0 ? pos.toKey : pos.fromKey;
            if (!graph.stepSegment(pos, dir, kinds, vehicle)) return WalkEnd::StepFailed;
            // `len` is still the length of the segment just left, so t now refers to the new one.
            t -= float(dir) * len;
            afterStep(passed, len);
        }
        return WalkEnd::OutOfSteps;
    }
};
// Over the ground, from the point f (height 0) to the segment v -> u: beside the segment the distance
// across it, else to the nearer end. `t` gets the projection along the segment (not clamped).
float groundDistance(const RoadGraphNode& v, const RoadGraphNode& u, Vector3 f, float& t) {
    // For a segment from (0,0,0) to (0,0,10), the point (3,0,4) projects to t = 4 and lies 3 away.
    // The point (3,0,14) projects beyond the end, so its distance is that to the far node, 5. A
    // segment of length zero fails the range test and falls back to the end distances.
    const Vector3 a = flat(v.position), b = flat(u.position), w = f - a;
    Vector3 dir, right;
    v.segmentAxes(u, dir, right);
    t = Vector3::dot(w, dir);
    return (t > 0.0f && t < (b - a).magnitude()) ? std::abs(Vector3::dot(right, w))
                                                 : std::min((f - a).magnitude(), (f - b).magnitude());
}
}  // namespace


// ---- queries ----

LanePosition NavGraph::lanePositionOn(RoadNodeRef from, RoadNodeRef to, float offset) {
    // An unknown key or node gives an invalid position, so callers can pass on the result of a
    // search that found nothing.
    if (from.isInvalid() || to.isInvalid()) return LanePosition::invalid();
    NodePtr a = getNode(from), b = getNode(to);
    if (!a || !b) return LanePosition::invalid();
    LanePosition p;
    p.graph = this;
    p.fromKey = from;
    p.toKey = to;
    // Gives a later walk backwards a segment to step onto; without a straight link behind, such a
    // walk ends at this node.
    p.previousKey = a->straightBackward;
    p.offset = offset;
    const Vector3 ab = b->position - a->position;
    const float len = ab.magnitude();
    // The offset is not clamped: a projection before the start or past the end places the point on
    // the extended line. The length test avoids a division by zero when both nodes coincide.
    p.localPosition = len > 0.0f ? a->position + ab * (offset / len) : a->position;
    Vector3 dir, right;
    a->segmentAxes(*b, dir, right);
    p.localDirection = dir;
    p.localRight = right;
    return p;
}

// Returns the closest forward segment within the radius. With `candidates`, it also appends the
// loose lane ends of all searched cells, whatever their distance, and then the winner as the last
// entry; the list is not cleared first.
LanePosition NavGraph::nearestLanePosition(Vector3 scenePoint, float radius, std::vector<LanePosition>* candidates) {
    const Vector3 q = sceneFrame().inverseTransformPoint(scenePoint);
    const Vector3 f = flat(q);
    RoadNodeRef bestFrom, bestTo;
    float bestDistance = std::numeric_limits<float>::infinity();
    float bestOffset = 0.0f;
    forNodesAround(*this, q, radius, [&](RoadGraphNode& v) {
        PooledKeys F{*this, copyForwardLinks(v)};
        PooledKeys B{*this, copyBackwardLinks(v)};
        if (candidates) {
            // Loose lane ends: a node without forward links offers its backward segments one metre
            // from it, a node without backward links its forward segments at their start.
            if (F->empty())
                for (RoadNodeRef b : *B) candidates->push_back(lanePositionOn(v.key, b, 1.0f));
            if (B->empty())
                for (RoadNodeRef k : *F) candidates->push_back(lanePositionOn(v.key, k, 0.0f));
        }
        // Forward links alone are enough for the distance test, since a backward link is the same
        // kind of segment seen from its other node.
        for (RoadNodeRef k : *F) {
            NodePtr u = getNode(k);
            if (!u) continue;
            float t = 0.0f;
            const float d = groundDistance(v, *u, f, t);
            // Both comparisons are strict: a lane exactly at the radius is left out, and of two
            // equally near lanes the one met first is kept.
            if (d < radius && d < bestDistance) {
                bestFrom = v.key;
                bestTo = k;
                bestDistance = d;
                bestOffset = t;
            }
        }
    });
    // With no lane in reach the keys are still default-made, and this call is relied on to turn
    // them into an invalid position.
    LanePosition result = lanePositionOn(bestFrom, bestTo, bestOffset);
    if (candidates && !bestFrom.isInvalid() && !bestTo.isInvalid()) candidates->push_back(result);
    return result;
}

// Gives one entry per forward segment in reach, so a node that forks can appear several times with
// different to-keys.
std::vector<std::pair<LanePosition, float>> NavGraph::lanesWithin(Vector3 scenePoint, float radius) {
    std::vector<std::pair<LanePosition, float>> out;
    const Vector3 q = sceneFrame().inverseTransformPoint(scenePoint);
    const Vector3 f = flat(q);
    forNodesAround(*this, q, radius, [&](RoadGraphNode& v) {
        PooledKeys F{*this, copyForwardLinks(v)};
        for (RoadNodeRef k : *F) {
            NodePtr u = getNode(k);
            if (!u) continue;
            float t = 0.0f;
            const float d = groundDistance(v, *u, f, t);
            if (d < radius) out.push_back({lanePositionOn(v.key, k, t), d});
        }
    });
    // Nearest first is part of the contract: the route search takes the first entry's distance as
    // the smallest. The stable sort keeps equally near lanes in the order the cells were scanned.
    std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
    return out;
}

// Returns the places where segments cross a sphere of this radius around the point. Unlike the
// nearest-lane queries, it counts height differences.
std::vector<LanePosition> NavGraph::segmentsNear(Vector3 scenePoint, float radius) {
    std::vector<LanePosition> out;
    const Vector3 q = sceneFrame().inverseTransformPoint(scenePoint);
    const float h = std::sqrt(mapStep * mapStep * 0.5f);  // half the diagonal of a cell
    forCellsAround(*this, q, radius, [&](engine::Vector2Int cell) {
        // A cell can hold a crossing only when the circle passes within half a diagonal of its
        // centre. (Measured from the cell's minimum corner instead, the cells on the +x and +z
        // sides of the point were skipped while the circle ran through them.)
        const Vector3 centre{(float(cell.x) + 0.5f) * mapStep, q.y, (float(cell.y) + 0.5f) * mapStep};
        // The centre was given the point's own height, so this is a distance over the ground. With
        // a mapStep of 10, h is about 7.07, and a radius of 20 keeps cells whose centre is between
        // about 12.9 and 27.1 away.
        const float dc = (centre - q).magnitude();
        if (!(radius - h < dc && dc < radius + h)) return;
        PooledNodes nodes{*this, nodesInCell(cell)};
        for (const NodePtr& a : *nodes.list) {
            if (!a) continue;
            PooledKeys F{*this, copyForwardLinks(*a)};
            for (RoadNodeRef k : *F) {
                NodePtr b = getNode(k);
                if (!b) continue;
                // Relative to the point, a crossing solves |A + tD| = radius, a quadratic in t.
                // For A = (-10,0,0), B = (10,0,0) and radius 5: qa = 400, qb = -400, qc = 75, the
                // root of the discriminant is 200, and t is 0.75 and 0.25, giving offsets 15 and
                // 5.
                const Vector3 A = a->position - q, Bv = b->position - q, D = Bv - A;
                const float qa = Vector3::dot(D, D), qb = 2.0f * Vector3::dot(A, D),
                            qc = Vector3::dot(A, A) - radius * radius;
                const float disc = qb * qb - 4.0f * qa * qc;
                // A zero-length segment would divide by zero below, and a negative discriminant
                // means that the line misses the sphere.
                if (qa == 0.0f || disc < 0.0f) continue;
                const float s = std::sqrt(disc);
                // Roots outside 0..1 lie on the extended line, not on the segment, so a segment
                // wholly inside the sphere yields nothing. A line that just touches has two equal
                // roots and is listed twice.
                for (float t : {(s - qb) / (2.0f * qa), (-qb - s) / (2.0f * qa)})
                    if (t >= 0.0f && t <= 1.0f) out.push_back(lanePositionOn(a->key, k, t * D.magnitude()));
            }
        }
    });
    return out;
}

// Uses the same search and the same radius as addTrafficPoint. A node that already has a point
// still counts as a place: adding there returns the existing point.
bool NavGraph::canPlaceTrafficPoint(Vector3 scenePoint) {
    const LanePosition lp = nearestLanePosition(scenePoint, 3.0f);
    return !lp.fromKey.isInvalid() && getNode(lp.fromKey) != nullptr;
}

std::shared_ptr<TrafficPointRef> NavGraph::addTrafficPoint(Vector3 scenePoint, const std::string& name) {
    const LanePosition lp = nearestLanePosition(scenePoint, 3.0f);
    NodePtr from = lp.fromKey.isInvalid() ? nullptr : getNode(lp.fromKey);
    if (!from) return nullptr;
    // The test and the assignment are one step, so a node keeps a single point for every caller.
    std::lock_guard<std::recursive_mutex> guard(from->linkLock);
    // If the node already carries a point, the new name and offset are ignored and the existing
    // point is returned.
    if (!from->trafficPoint) from->trafficPoint = std::make_shared<TrafficPointRef>(lp.fromKey, lp.toKey, lp.offset, name);
    return from->trafficPoint;
}

// ---- walking ----

float NavGraph::segmentProgress(int direction, const LanePosition& p) {
    // The part of the segment already behind a walker: the offset going forward, the rest of the
    // length going backward. At offset 4 on a length of 10 that is 4 or 6.
    if (direction > 0) return p.offset;
    NodePtr a = getNode(p.fromKey), b = getNode(p.toKey);
    const float len = (a && b) ? (b->position - a->position).magnitude() : 0.0f;
    return len - p.offset;
}

// Shifts the three keys by one segment and picks the one that comes into view. The offset and the
// local geometry stay those of the old segment, so the caller has to renew them. When the step
// fails, the keys have already been shifted.
bool NavGraph::stepSegment(LanePosition& p, int direction, const VehicleKindFlags* kinds, int vehicle) {
    if (direction > 0) {
        // Keeping the segment just left lets a following step backward retrace it instead of
        // picking a branch anew.
        p.previousKey = p.fromKey;
        p.fromKey = p.toKey;
        if (!getNode(p.fromKey)) return false;
        p.toKey = pickNext(p.fromKey, kinds, vehicle);
        return true;
    }
    p.toKey = p.fromKey;
    p.fromKey = p.previousKey;
    if (!getNode(p.fromKey)) return false;
    p.previousKey = pickPrevious(p.fromKey, kinds, vehicle);
    return true;
}

namespace {
// Without vehicle kinds the straight link is followed; with them, a weighted pick is made among
// all links on that side.
RoadNodeRef pickAmong(NavGraph& g, RoadGraphNode& node, bool forward, const VehicleKindFlags* kinds, int vehicle) {
    if (!kinds) return forward ? node.straightForward : node.straightBackward;
    PooledKeys links{g, forward ? g.copyForwardLinks(node) : g.copyBackwardLinks(node)};
    if (links->empty()) return RoadNodeRef::invalid();
    std::vector<float> weights;
    weights.reserve(links->size());
    for (RoadNodeRef k : *links) {
        NavGraph::NodePtr n = g.getNode(k);
        float w = 0.0f;
        // A link whose node is missing gets weight 0 rather than being skipped, so that weights
        // and links keep the same indices.
        if (n) {
            // A tagged node is weighted by its filter, where the car flag wins over the truck flag
            // and kinds with neither give 0. An untagged node weighs 1.
            if (GraphPointTag* tag = n->pointTag())
                w = kinds->car ? tag->filter.car : kinds->truck ? tag->filter.truck : 0.0f;
            else
                w = 1.0f;
        }
        weights.push_back(w);
    }
    // The number depends on the vehicle and the node, not on the moment. So a vehicle that looks
    // ahead and later drives gets the same branch at the same node, as long as links and weights
    // are unchanged; a fresh random number here would break that agreement.
    const int i = GameUtils::pickWeighted(weights, g.randomValue(vehicle + node.key.index));
    return i < 0 ? RoadNodeRef::invalid() : (*links)[static_cast<std::size_t>(i)];
}
}  // namespace

RoadNodeRef NavGraph::pickNext(RoadNodeRef key, const VehicleKindFlags* kinds, int vehicle) {
    NodePtr n = getNode(key);
    return n ? pickAmong(*this, *n, true, kinds, vehicle) : RoadNodeRef::invalid();
}

RoadNodeRef NavGraph::pickPrevious(RoadNodeRef key, const VehicleKindFlags* kinds, int vehicle) {
    NodePtr n = getNode(key);
    return n ? pickAmong(*this, *n, false, kinds, vehicle) : RoadNodeRef::invalid();
}

// Reads a small table that is filled on first use and then kept, so equal arguments give equal
// values. The lock covers both the filling and the reading.
float NavGraph::randomValue(int k) {
    std::lock_guard<std::mutex> guard(randomLock_);
    // Drawn here under the table's lock rather than on the frame thread: the generator is the
    // graph's own, so no thread has to wait for another to fill it.
    if (randomTable_.empty()) {
        std::mt19937 gen(std::random_device{}());
        std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
        for (int i = 0; i < 30; ++i) randomTable_.push_back(uniform(gen));
    }
    // The remainder of a negative number is negative in C++, hence the second step: k = -7 gives
    // -7, then 23, then 23, while k = 30 gives 0.
    const int i = ((k % 30) + 30) % 30;
    return randomTable_[static_cast<std::size_t>(i)];
}

// Works on its own copy of the position and returns it. The trail, if asked for, holds the start,
// the nodes passed and the end point, in scene coordinates.
LanePosition NavGraph::moveAlong(LanePosition p, float distance, const VehicleKindFlags* kinds, int vehicle,
                                 std::vector<Vector3>* trail) {
    if (p.isInvalid()) return p;
    const SafeTransform frame = sceneFrame();
    if (trail) {
        trail->clear();
        trail->push_back(p.position());
    }
    Walk walk{*this, p, distance, kinds, vehicle};
    const int dir = walk.d();
    const WalkEnd end = walk.run([](RoadGraphNode&, RoadGraphNode&, float, float) { return false; },
                             [&](RoadGraphNode& a, RoadGraphNode& b, float len, float t) {
                                 // Going backward, t counts from the to-node: t = -5 on a segment
                                 // of length 8 is offset 3.
                                 p.offset = dir > 0 ? t : t + len;
                                 // The clamp affects the drawn position, not the stored offset,
                                 // and a zero-length segment puts the position on its from-node.
                                 const float f = len > 0.0f ? std::clamp(p.offset / len, 0.0f, 1.0f) : 0.0f;
                                 p.localPosition = a.position + (b.position - a.position) * f;
                                 Vector3 axis, right;
                                 a.segmentAxes(b, axis, right);
                                 p.localDirection = axis;
                                 p.localRight = right;
                                 if (trail) trail->push_back(frame.transformPoint(p.localPosition));
                             },
                             [&](RoadNodeRef passed, float) {
                                 if (!trail) return;
                                 if (NodePtr n = getNode(passed)) trail->push_back(frame.transformPoint(n->position));
                             });
    // Off the end of the network the position is lost; a walk whose step failed or that ran out of
    // steps keeps what it reached (keys moved, offset and geometry as they were).
    return end == WalkEnd::MissingNode ? LanePosition::invalid() : p;
}

// Looks for the first node passed within the distance that has a parallel lane, on the right
// before the left.
LanePosition::SideLane NavGraph::findSideLaneAhead(LanePosition p, float distance, const VehicleKindFlags* kinds, int vehicle) {
    LanePosition::SideLane out;
    if (p.isInvalid()) return out;
    auto sideOf = [&](RoadNodeRef key) {
        NodePtr n = getNode(key);
        if (!n) return false;
        NodePtr lane = getNode(n->rightLane);
        if (!lane) lane = getNode(n->leftLane);
        if (!lane) return false;
        // Both positions are in the graph's frame; they are not converted to the scene here.
        out = {true, n->position, lane->position};
        return true;
    };
    Walk walk{*this, p, distance, kinds, vehicle};
    const int dir = walk.d();
    bool found = false;
    walk.run(
        [&](RoadGraphNode&, RoadGraphNode&, float len, float t) {
            if (found || dir > 0) return found;
            // Backwards: the from-node is checked before each step, after the end test.
            if (len >= -t) return false;
            found = sideOf(p.fromKey);
            return found;
        },
        [](RoadGraphNode&, RoadGraphNode&, float, float) {},
        [&](RoadNodeRef passed, float) {
            if (dir > 0 && !found) found = sideOf(passed);
        });
    // How the walk ended does not matter: a side lane found just before the network runs out is
    // still reported.
    return found ? out : LanePosition::SideLane{};
}

// Returns 1 or -1 for the side of the first turn off the straight way, and 0 if there is none
// within the distance. The sides are those of the lane's own direction, also when walking
// backward.
int NavGraph::turnAhead(LanePosition p, float distance, const VehicleKindFlags* kinds, int vehicle) {
    if (p.isInvalid()) return 0;
    Walk walk{*this, p, distance, kinds, vehicle};
    const int dir = walk.d();
    int turn = 0;
    auto sign = [](float x) { return x >= 0.0f ? 1 : -1; };
    auto check = [&]() {
        NodePtr n = getNode(p.fromKey);
        if (!n) return false;
        PooledKeys links{*this, dir > 0 ? copyForwardLinks(*n) : copyBackwardLinks(*n)};
        const RoadNodeRef other = dir > 0 ? p.toKey : p.previousKey;
        const RoadNodeRef straight = dir > 0 ? n->straightForward : n->straightBackward;
        NodePtr next = getNode(other), ahead = getNode(straight);
        // Not a turn, so the walk goes on: a single link, a picked link that is the straight one,
        // or a missing node to compare with.
        if (links->size() < 2 || !next || other == straight || !ahead) return false;
        const Vector3 v = ahead->position - n->position;
        const Vector3 perp{-v.z, v.y, v.x};
        const Vector3 w = next->position - n->position;
        // With the straight way towards +z, v = (0,0,10) and perp = (-10,0,0). A branch at w =
        // (5,0,5) gives -50, so the forward result is 1, the +x side. Backward, v points the other
        // way and flips perp, which the changed factor makes up for.
        turn = (dir > 0 ? -1 : 1) * sign(Vector3::dot(w, perp));
        return true;
    };
    bool done = false;
    // The walk stops at the first branching node; the flag ends it on the next segment test.
    walk.run([&](RoadGraphNode&, RoadGraphNode&, float, float) { return done; },
             [](RoadGraphNode&, RoadGraphNode&, float, float) {},
             [&](RoadNodeRef, float) {
                 if (!done) done = check();
             });
    return done ? turn : 0;
}

// Adds up the bends between successive segments. It has its own loop, with the same t as Walk,
// because it must carry the previous direction along.
LanePosition::Curvature NavGraph::curvatureAhead(LanePosition p, float distance, const VehicleKindFlags* kinds, int vehicle) {
    LanePosition::Curvature out;
    if (p.isInvalid()) return out;
    const int dir = distance >= 0.0f ? 1 : -1;
    float t = float(dir) * segmentProgress(dir, p) + distance;
    Vector3 previous;
    bool hasPrevious = false;
    for (int step = 0; step < maxWalkSteps; ++step) {
        NodePtr a = getNode(p.fromKey), b = getNode(p.toKey);
        if (!a || !b) {
            // A walk that leaves the network reports an angle of 0, while sideSum keeps what it
            // has gathered.
            out.angleSum = 0.0f;
            return out;
        }
        const float len = (b->position - a->position).magnitude();
        // A segment of length zero has no direction: it is stepped over, and the next bend is
        // measured against the last real segment.
        if (len > 0.0f) {
            const Vector3 u = (b->position - a->position) / len;
            if (hasPrevious) {
                out.angleSum += Vector3::angle(u, previous);
                // Signed counterpart of the angle: walking forward, a right-angle bend from +z to
                // +x adds -1 and the opposite bend adds 1, so an S-bend cancels out here but not
                // in angleSum.
                out.sideSum += Vector3::dot(u, Vector3{-previous.z, 0.0f, previous.x});
            }
            // Tested after the bend was added, so the bend leading into the last segment counts.
            if (dir > 0 ? len >= t : len >= -t) return out;
            previous = u;
            hasPrevious = true;
        }
        if (!stepSegment(p, dir, kinds, vehicle)) {
            out.angleSum = 0.0f;
            return out;
        }
        t -= float(dir) * len;
    }
    return out;
}

namespace {
// The parallel lane on one side of a node: whether it runs on, runs the other way, and how far it
// lies to that side (positive on its own side).
LanePosition::LaneInfo laneInfo(NavGraph& g, RoadNodeRef key, RoadNodeRef RoadGraphNode::* side, float sign) {
    // `side` is a pointer to the member rightLane or leftLane, so one body serves both sides.
    // Directions are taken from the straight links, so a node without one, on either lane, cannot
    // be compared.
    NavGraph::NodePtr n = g.getNode(key);
    NavGraph::NodePtr nf = n ? g.getNode(n->straightForward) : nullptr;
    if (!n || !nf) return {};
    NavGraph::NodePtr l = g.getNode((*n).*side);
    NavGraph::NodePtr lf = l ? g.getNode(l->straightForward) : nullptr;
    if (!l || !lf) return {false, false, 1.0f};
    const Vector3 v = nf->position - n->position, w = lf->position - l->position;
    const Vector3 right = Vector3{v.z, 0.0f, -v.x}.normalized();
    // For v = (0,0,5), right is (1,0,0). A left lane 3.5 towards -x gives -3.5, and the sign of -1
    // turns it into 3.5.
    return {true, Vector3::dot(v, w) < 0.0f, sign * Vector3::dot(right, l->position - n->position)};
}
}  // namespace

LanePosition::LaneInfo NavGraph::rightLaneInfo(RoadNodeRef key) { return laneInfo(*this, key, &RoadGraphNode::rightLane, 1.0f); }
LanePosition::LaneInfo NavGraph::leftLaneInfo(RoadNodeRef key) { return laneInfo(*this, key, &RoadGraphNode::leftLane, -1.0f); }

LanePosition::PointAhead NavGraph::trafficPointAhead(LanePosition p, float distance, const VehicleKindFlags* kinds, int vehicle) {
    LanePosition::PointAhead out;
    if (p.isInvalid()) return out;
    const int dir = distance >= 0.0f ? 1 : -1;
    // s is the distance walked up to where the current segment is entered, negative at first
    // because that lies behind the start. Forward from offset 4 on a length of 10 it starts at -4
    // and becomes 6 after one step; a point 3 into that next segment is then 9 away.
    float s = -segmentProgress(dir, p);
    float t = float(dir) * segmentProgress(dir, p) + distance;
    for (int step = 0; step < maxWalkSteps; ++step) {
        NodePtr a = getNode(p.fromKey), b = getNode(p.toKey);
        if (!a || !b) return {};
        const float len = (b->position - a->position).magnitude();
        std::shared_ptr<TrafficPointRef> point;
        {
            std::lock_guard<std::recursive_mutex> guard(a->linkLock);
            // Copying the shared pointer keeps the point alive after the lock is released, so no
            // node stays locked while the walk continues.
            point = a->trafficPoint;
        }
        if (point) {
            if (dir > 0 && t >= point->distance) return {point, s + point->distance};
            if (dir < 0 && point->distance <= -t) return {point, s + len - point->distance};
        }
        // Comes after the point test, so that a point on the last segment is still found.
        if (dir > 0 ? t <= len : len >= -t) return {};
        if (!stepSegment(p, dir, kinds, vehicle)) return {};
        t -= float(dir) * len;
        s += len;
    }
    return {};
}

// ---- LanePosition ----

bool LanePosition::isInvalid() const { return !graph || !graph->getNode(fromKey); }

// The position is stored in the graph's frame and converted with the current scene frame on each
// call, so callers should not keep the result if that frame can move.
Vector3 LanePosition::position() const { return graph ? graph->sceneFrame().transformPoint(localPosition) : localPosition; }
Vector3 LanePosition::direction() const { return graph ? graph->sceneFrame().transformVector(localDirection) : localDirection; }
Vector3 LanePosition::right() const { return graph ? graph->sceneFrame().transformVector(localRight) : localRight; }

// The walking methods below pass a copy of this position to the graph and leave the original
// unchanged. Without a graph they return an empty result.
LanePosition LanePosition::moveAlong(float distance, const VehicleKindFlags* kinds, int vehicle, std::vector<Vector3>* trail) const {
    return graph ? graph->moveAlong(*this, distance, kinds, vehicle, trail) : invalid();
}
LanePosition::Curvature LanePosition::curvatureAhead(float distance, const VehicleKindFlags* kinds, int vehicle) const {
    return graph ? graph->curvatureAhead(*this, distance, kinds, vehicle) : Curvature{};
}
// Lane information belongs to the segment's from-node; the offset along the segment plays no part.
LanePosition::LaneInfo LanePosition::leftLaneInfo() const { return graph ? graph->leftLaneInfo(fromKey) : LaneInfo{}; }
LanePosition::LaneInfo LanePosition::rightLaneInfo() const { return graph ? graph->rightLaneInfo(fromKey) : LaneInfo{}; }
LanePosition::PointAhead LanePosition::trafficPointAhead(float distance, const VehicleKindFlags* kinds, int vehicle) const {
    return graph ? graph->trafficPointAhead(*this, distance, kinds, vehicle) : PointAhead{};
}
int LanePosition::turnAhead(float distance, const VehicleKindFlags* kinds, int vehicle) const {
    return graph ? graph->turnAhead(*this, distance, kinds, vehicle) : 0;
}
LanePosition::SideLane LanePosition::findSideLaneAhead(float distance, const VehicleKindFlags* kinds, int vehicle) const {
    return graph ? graph->findSideLaneAhead(*this, distance, kinds, vehicle) : SideLane{};
}
