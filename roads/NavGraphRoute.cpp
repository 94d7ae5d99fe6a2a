// Route search on a navigation graph: uniform-cost search over the lanes (forward links and the
// parallel lanes on both sides), each step costing the straight distance between the nodes.
//
// A node is settled when it comes off the open list, not when it is first reached, and a cheaper
// way to a queued node replaces the dearer one; the search ends when an end node is settled. So the
// route is the cheapest by these costs (what a driver expects of a GPS), where settling on first
// reach would follow the order of expansion. Among entries of equal cost the one queued last comes
// out first, which keeps the order of expansion stable for equal routes.
#include <algorithm>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "roads/NavGraph.h"

using engine::Vector3;

namespace {
constexpr int maxExpansions = 99999;

struct OpenEntry {
    float cost;
    std::uint64_t order;
    RoadNodeRef key;
};
// Cheapest on top; among equal costs the one queued last.
struct OpenOrder {
    bool operator()(const OpenEntry& a, const OpenEntry& b) const {
        return a.cost != b.cost ? a.cost > b.cost : a.order < b.order;
    }
};
}  // namespace

struct NavGraph::SearchState {
    std::priority_queue<OpenEntry, std::vector<OpenEntry>, OpenOrder> open;
    std::unordered_map<RoadNodeRef, RoadNodeRef> parent;
    std::unordered_map<RoadNodeRef, float> best;
    std::unordered_set<RoadNodeRef> closed;
    std::unordered_set<RoadNodeRef> startKeys;
    std::unordered_set<RoadNodeRef> endKeys;
    std::vector<LanePosition> scratch;
    std::uint64_t order = 0;

    void clear() {
        open = {};
        parent.clear();
        best.clear();
        closed.clear();
        startKeys.clear();
        endKeys.clear();
        scratch.clear();
        order = 0;
    }
    void push(RoadNodeRef key, float cost) { open.push({cost, order++, key}); }
};

void NavGraph::findPath(const std::vector<Vector3>& starts, const std::vector<Vector3>& ends, float radius,
                        std::vector<Vector3>& result, bool inScene) {
    result.clear();
    std::lock_guard<std::mutex> guard(searchLock_);
    if (!search_) search_ = std::make_shared<SearchState>();
    SearchState& st = *search_;
    st.clear();
    lastExpansions_ = 0;
    const SafeTransform frame = sceneFrame();

    for (const Vector3& s : starts) {
        st.scratch.clear();
        nearestLanePosition(s, radius, &st.scratch);
        const Vector3 local = frame.inverseTransformPoint(s);
        for (const LanePosition& c : st.scratch) {
            if (c.fromKey.isInvalid()) continue;
            const float cost = (c.localPosition - local).magnitude();
            // The candidates hold every loose lane end of the cells searched, however far: a start
            // with no lane within the radius has no route.
            if (cost >= radius) continue;
            auto it = st.best.find(c.fromKey);
            if (it == st.best.end() || cost < it->second) st.best[c.fromKey] = cost;
            st.push(c.fromKey, cost);
            st.startKeys.insert(c.fromKey);
        }
    }
    // A vehicle may set off on any lane within reach (the other carriageway too: it can turn).
    for (const Vector3& s : starts) {
        const Vector3 local = frame.inverseTransformPoint(s);
        for (const auto& [c, d] : lanesWithin(s, radius)) {
            const float cost = (c.localPosition - local).magnitude();
            auto it = st.best.find(c.fromKey);
            if (it == st.best.end() || cost < it->second) st.best[c.fromKey] = cost;
            st.push(c.fromKey, cost);
            st.startKeys.insert(c.fromKey);
        }
    }
    // The ends are the lanes nearest each target point: the nearest one, and the lanes of other ways
    // about as near (the other carriageway of the same road), not the lane ends around it (a dead
    // end next to the target is not the target) nor the segments just before or after the nearest.
    constexpr float sameRoad = 4.0f;
    for (const Vector3& e : ends) {
        const LanePosition nearest = nearestLanePosition(e, radius);
        if (nearest.fromKey.isInvalid()) continue;
        st.endKeys.insert(nearest.fromKey);
        const auto near = lanesWithin(e, radius);
        for (const auto& [c, d] : near)
            if (d <= near.front().second + sameRoad && !(c.toKey == nearest.fromKey) && !(c.fromKey == nearest.toKey))
                st.endKeys.insert(c.fromKey);
    }
    if (st.startKeys.empty() || st.endKeys.empty()) return;

    RoadNodeRef found = RoadNodeRef::invalid();
    int expansions = 0;
    while (!st.open.empty() && expansions < maxExpansions) {
        const OpenEntry e = st.open.top();
        st.open.pop();
        if (st.closed.count(e.key)) continue;
        auto known = st.best.find(e.key);
        if (known != st.best.end() && e.cost > known->second) continue;  // a dearer copy
        NodePtr n = getNode(e.key);
        if (!n) continue;  // a key whose node has gone: nothing to expand
        st.closed.insert(e.key);
        ++expansions;
        // An end counts when it is reached along the lanes; a start node that is also an end is not
        // a route.
        if (st.endKeys.count(e.key) && st.parent.count(e.key)) {
            found = e.key;
            break;
        }
        auto visit = [&](RoadNodeRef l) {
            if (l.isInvalid() || st.closed.count(l)) return;
            NodePtr m = getNode(l);
            if (!m) return;
            const float cost = e.cost + (n->position - m->position).magnitude();
            auto it = st.best.find(l);
            if (it != st.best.end() && it->second <= cost) return;
            st.best[l] = cost;
            st.parent[l] = e.key;
            st.push(l, cost);
        };
        {
            std::unique_ptr<KeyList> forward = copyForwardLinks(*n);
            for (RoadNodeRef l : *forward) visit(l);
            releaseKeyList(std::move(forward));
        }
        RoadNodeRef right, left;
        {
            std::lock_guard<std::recursive_mutex> links(n->linkLock);
            right = n->rightLane;
            left = n->leftLane;
        }
        visit(right);
        visit(left);
    }
    lastExpansions_ = expansions;
    if (found.isInvalid()) return;

    for (RoadNodeRef k = found; !st.startKeys.count(k);) {
        NodePtr n = getNode(k);
        if (!n) break;
        result.push_back(inScene ? frame.transformPoint(n->position) : n->position);
        auto p = st.parent.find(k);
        if (p == st.parent.end()) break;
        k = p->second;
    }
    std::reverse(result.begin(), result.end());
}

std::vector<Vector3> NavGraph::findPathPoints(const std::vector<Vector3>& starts, const std::vector<Vector3>& ends,
                                              float radius, bool inScene) {
    std::vector<Vector3> out;
    findPath(starts, ends, radius, out, inScene);
    return out;
}
