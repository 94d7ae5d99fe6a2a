// Building graphs from lines, labelling their lanes, merging pieces into the main graphs, and the
// nearest-node query the merge welds with.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/resources/TextAsset.h"
#include "engine/threading/ManualResetEvent.h"
#include "roads/GraphPointTag.h"
#include "roads/NavGraph.h"
#include "roads/TrafficPointRef.h"

using engine::Log;
using engine::Vector3;

namespace {
// Degrees between a neighbour's direction and the direction of travel: under 60 counts as ahead,
// over 120 as behind. The band from 60 to 120, both ends included, is a lane at the side.
constexpr float aheadBelow = 60.0f;
constexpr float behindAbove = 120.0f;
// Slot numbers run from 0 to 32766, so the casts to int16 below cannot overflow.
constexpr std::size_t maxSlots = 32767;

// Cuts at each separator and keeps empty parts, so two spaces in a row yield an empty string
// between them and empty text yields one empty part. The parts are views into the text, which must
// outlive them.
std::vector<std::string_view> split(std::string_view text, char c) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the part after the final separator is
    // emitted too.
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == c) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number of the kind (decimal, invariant); trailing white space such as a carriage return is
// accepted, anything else is malformed.
template <class T>
T parseNumber(std::string_view s) {
    s = trimRight(s);
    T v{};
    // from_chars ignores the locale and skips neither leading blanks nor a plus sign, so " 5" and
    // "+5" are both refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        throw std::invalid_argument("Graph text: \"" + std::string(s) + "\" is not a number");
    return v;
}
}  // namespace

// ---- sources ----

void NavGraph::parseObjLines(std::string_view text, std::vector<Vector3>& vertices, std::vector<int>& indices) {
    // Lines of another kind, or with another number of parts, are passed over. A bad number in a
    // matching line throws instead, and buildFromSources then logs it and builds nothing.
    for (std::string_view line : split(text, '\n')) {
        std::vector<std::string_view> parts = split(line, ' ');
        if (parts.size() == 4 && parts[0] == "v") {
            // The x axis is mirrored on the way in: "v 3 0 5" becomes (-3, 0, 5).
            vertices.emplace_back(-parseNumber<float>(parts[1]), parseNumber<float>(parts[2]), parseNumber<float>(parts[3]));
        } else if (parts.size() == 3 && parts[0] == "l") {
            // Line indices in the text count from 1 and the vertex list from 0, so "l 1 2" gives
            // the pair 0, 1. An index of 0 turns into -1, which buildFromLines rejects.
            indices.push_back(parseNumber<int>(parts[1]) - 1);
            indices.push_back(parseNumber<int>(parts[2]) - 1);
        }
    }
}

// Joins the points into one open chain in the graph's own space: three points added to an empty
// list give the index pairs 0-1 and 1-2. It reads scene transforms, which is why buildFromSources
// runs it through the main thread dispatcher.
void NavGraph::collectPointSources(std::vector<Vector3>& vertices, std::vector<int>& indices) {
    const SafeTransform frame = sceneFrame();
    // Offsets the new indices past vertices that are already in the list.
    const int base = static_cast<int>(vertices.size());
    const int n = static_cast<int>(pointsSrc.size());
    for (int i = 0; i < n; ++i) {
        engine::Transform* t = pointsSrc[std::size_t(i)].get();
        // A point whose object is gone still takes a place in the list, because the indices of the
        // points after it are counted by position.
        vertices.push_back(t ? frame.inverseTransformPoint(t->position()) : Vector3());
        if (i < n - 1) {
            indices.push_back(base + i);
            indices.push_back(base + i + 1);
        }
    }
}

// Turns each vertex into a node and each index pair into a two-way link. All checks come before
// the first change, so a refused input leaves the node lists and the directory as they were.
bool NavGraph::buildFromLines(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    if (vertices.empty() || indices.empty()) return false;
    if (indices.size() % 2 != 0) {
        Log::error("Graph ", name(), ": ", indices.size(), " line indices do not make pairs; nothing built");
        return false;
    }
    for (int i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            Log::error("Graph ", name(), ": line index ", i, " names no vertex (", vertices.size(), "); nothing built");
            return false;
        }
    // A node's key numbers it within its cell by an int16: a cell holds at most 32767 nodes.
    std::map<engine::Vector2Int, std::size_t, CellOrder> counts;
    {
        std::lock_guard<Lock> guard(nodesLock_);
        for (const Vector3& v : vertices) {
            engine::Vector2Int c = cellOf(v);
            // The count of a cell starts from the nodes it already holds. With 32760 present,
            // seven more vertices fit and the eighth, which would make 32768, refuses the whole
            // build.
            auto [it, added] = counts.try_emplace(c, 0);
            if (added) {
                auto existing = nodes_.find(c);
                it->second = existing == nodes_.end() ? 0 : existing->second.size();
            }
            if (++it->second > maxSlots) {
                Log::error("Graph ", name(), ": cell ", c.x, ", ", c.y, " would hold more than ", maxSlots, " nodes; nothing built");
                return false;
            }
        }
    }
    std::vector<NodePtr> made;
    made.reserve(vertices.size());
    for (const Vector3& v : vertices) {
        const engine::Vector2Int cell = cellOf(v);
        {
            std::lock_guard<Lock> guard(directoryLock_);
            // saveGraph skips a cell that has no directory entry, so the entry is made along with
            // the node. An entry that exists keeps its block position.
            directory_.try_emplace(cell, FileBlock{});
        }
        std::lock_guard<Lock> guard(nodesLock_);
        NodeList& list = nodes_[cell];
        // The number in the key is the list size before the push, which makes it equal to the
        // node's index in the list.
        auto node = std::make_shared<RoadGraphNode>(this, RoadNodeRef{cell, static_cast<std::int16_t>(list.size())}, v);
        list.push_back(node);
        made.push_back(std::move(node));
    }
    // Links hold keys, not pointers, so nodes do not own each other. The two link locks are taken
    // one after the other and not together, so there is no locking order between nodes to respect.
    for (std::size_t i = 0; i + 1 < indices.size(); i += 2) {
        RoadGraphNode& a = *made[std::size_t(indices[i])];
        RoadGraphNode& b = *made[std::size_t(indices[i + 1])];
        {
            std::lock_guard<std::recursive_mutex> guard(a.linkLock);
            a.links.push_back(b.key);
        }
        std::lock_guard<std::recursive_mutex> guard(b.linkLock);
        b.links.push_back(a.key);
    }
    return true;
}

// A cell whose event exists is not loaded again by ensureBlockLoaded. Without this, the first
// request for a freshly built cell would run loadCellBlock, find a block of length zero and
// replace the built nodes with an empty list.
void NavGraph::markCellsLoaded(const std::vector<engine::Vector2Int>& cells) {
    std::lock_guard<Lock> guard(eventLock_);
    for (engine::Vector2Int c : cells) {
        auto& slot = cellEvents_[c];
        if (!slot) slot = std::make_shared<engine::ManualResetEvent>();
        slot->set();
    }
}

// The default source builder, called by loadGraph while it holds the directory lock. It builds
// nodes, labels them and ends in saveGraph, whose output loadGraph goes on to read when the graph
// has no file name. A text source takes precedence over a list of points.
void NavGraph::buildFromSources() {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    bool built = false;
    try {
        if (hasTextSource_) {
            engine::Ref<engine::TextAsset> src = graphSrc;
            // The text is read on the main thread through a copied reference; parsing then stays
            // on the calling thread.
            auto text = MainThreadDispatcher::invokeFunc([src] {
                engine::TextAsset* t = src.get();
                return t ? t->text() : std::string();
            });
            if (text) parseObjLines(*text, vertices, indices);
        } else if (hasPointSource_) {
            auto collected = MainThreadDispatcher::invokeFunc([this] {
                std::pair<std::vector<Vector3>, std::vector<int>> out;
                collectPointSources(out.first, out.second);
                return out;
            });
            if (collected) {
                vertices = std::move(collected->first);
                indices = std::move(collected->second);
            }
        }
        // A chain of two points builds nothing.
        if (vertices.size() >= 3) built = buildFromLines(vertices, indices);
    } catch (const std::exception& e) {
        Log::error("Graph ", name(), ": ", e.what());
    }
    if (built) {
        std::vector<engine::Vector2Int> cells;
        {
            std::lock_guard<Lock> guard(nodesLock_);
            for (auto& [cell, list] : nodes_) cells.push_back(cell);
        }
        // Must come before labelling and saving: saveGraph calls ensureBlockLoaded for every cell
        // in the directory.
        markCellsLoaded(cells);
    }
    // A text graph takes its directions from markers in the scene, so this step goes to the main
    // thread. A chain of points needs no markers, as its ends tell where to start.
    if (built && hasTextSource_) MainThreadDispatcher::invokeFunc([this] {
        applyChildMarkers();
        return true;
    });
    else if (built) labelFromEnds();
    // Saves even when nothing was built. With no file name this fills the data text, so loadGraph
    // does not try the build again until clearGraph empties it.
    saveGraph();
}

// ---- labelling ----

NavGraph::NodeList NavGraph::allNodes() {
    // Fills the directory first; when called from within loadGraph, as during a build, it returns
    // at once because the load marker is already set.
    loadGraph();
    // Takes the union of stored cells and cells in memory, each once. The fixed cell order also
    // fixes which end of a chain labelFromEnds meets first.
    std::set<engine::Vector2Int, CellOrder> cells;
    {
        std::lock_guard<Lock> guard(directoryLock_);
        for (auto& [cell, block] : directory_) cells.insert(cell);
    }
    {
        std::lock_guard<Lock> guard(nodesLock_);
        for (auto& [cell, list] : nodes_) cells.insert(cell);
    }
    NodeList out;
    for (engine::Vector2Int c : cells) {
        std::unique_ptr<NodeList> list = nodesInCell(c);
        for (NodePtr& n : *list)
            if (n) out.push_back(n);
        releaseNodeList(std::move(list));
    }
    return out;
}

// Starts a walk at each unlabelled node with exactly one link, heading into the road. For a chain
// A-B-C where A comes first, the walk from A labels all three in the direction A to C, and C is
// then skipped as already labelled.
void NavGraph::labelFromEnds() {
    for (const NodePtr& f : allNodes()) {
        std::unique_ptr<KeyList> links = copyLinks(*f);
        for (RoadNodeRef h : *links) {
            if (f->labelled || links->size() != 1) continue;
            NodePtr other = getNode(h);
            if (!other || other->labelled) continue;
            labelLanesFrom(f->key, h);
        }
        releaseKeyList(std::move(links));
    }
}

void NavGraph::applyChildMarkers() {
    // Markers are read relative to the graph's own object, so a graph that serves many placed copies
    // (whose frames it takes in turn) finds its nodes wherever its object stands.
    const SafeTransform frame = sceneFrame();
    const engine::Transform* own = transform();
    for (GraphPointTag* tag : gameObject()->getComponentsInChildren<GraphPointTag>(true)) {
        const Vector3 local = own->inverseTransformPoint(tag->transform()->position());
        // The nearest node must lie less than 1 unit from the marker; a marker with no such node
        // is ignored.
        RoadNodeRef k = findNearestNode(frame.transformPoint(local), 1.0f);
        NodePtr n = getNode(k);
        if (!n) continue;
        // Node positions are in the graph's space, so the marker's heading is brought there before
        // the angles are compared.
        const Vector3 d = own->inverseTransformDirection(tag->transform()->forward());
        RoadNodeRef chosen;
        float best = engine::Mathf::Infinity;
        std::unique_ptr<KeyList> links = copyLinks(*n);
        // Picks the link that deviates least from the marker's heading: with links at 10 and 170
        // degrees, the one at 10 becomes the direction of travel.
        for (RoadNodeRef h : *links) {
            NodePtr m = getNode(h);
            if (!m) continue;
            float a = Vector3::angle(m->position - n->position, d);
            if (a < best) {
                best = a;
                chosen = h;
            }
        }
        releaseKeyList(std::move(links));
        if (!chosen.isInvalid() && canLabelPair(n->key, chosen)) labelLanesFrom(n->key, chosen);
    }
}

// Both nodes must exist and be unlabelled, so where two markers claim the same stretch, the first
// one applied decides its direction.
bool NavGraph::canLabelPair(RoadNodeRef a, RoadNodeRef b) {
    NodePtr na = getNode(a), nb = getNode(b);
    return na && nb && !na->labelled && !nb->labelled;
}

void NavGraph::labelLanesFrom(RoadNodeRef start, RoadNodeRef next) {
    if (canLabelPair(start, next)) labelLanes("Path", start, next);
}

// Walks breadth first from a in the direction of b and sorts each node's neighbours into forward,
// backward, right and left. Every queue entry carries a node with the direction of travel at it.
// Returns the nodes labelled, in the order visited; it is empty if either key has no node or a is
// labelled already.
NavGraph::NodeList NavGraph::labelLanes(const std::string& pathName, RoadNodeRef a, RoadNodeRef b) {
    NodeList result;
    NodePtr na = getNode(a), nb = getNode(b);
    if (!na || !nb) return result;
    std::vector<std::pair<RoadNodeRef, Vector3>> queue{{a, (nb->position - na->position).normalized()}};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        // Copied, not referenced, because the pushes below may reallocate the queue.
        const auto [k, d] = queue[head];
        NodePtr n = getNode(k);
        // A node can be queued by more than one neighbour. The label doubles as the visited mark,
        // which also ends the walk on a ring.
        if (!n || n->labelled) continue;
        n->labelled = true;
        result.push_back(n);
        // Points to the left of travel on the ground plane: for d = (0, 0, 1) it is (-1, 0, 0), so
        // a neighbour at (1, 0, 0) has a negative dot product and becomes the right lane.
        const Vector3 s(-d.z, 0.0f, d.x);
        std::vector<RoadNodeRef> L, F, B;
        {
            // Works on copies so that the link lock is not held during the node lookups; the
            // finished lists are put back at the end.
            std::lock_guard<std::recursive_mutex> guard(n->linkLock);
            L = n->links;
            F = n->forwardLinks;
            B = n->backwardLinks;
        }
        std::vector<std::pair<RoadNodeRef, Vector3>> around;
        int ahead = 0, behind = 0;
        for (RoadNodeRef h : L) {
            NodePtr m = getNode(h);
            if (!m) continue;
            const Vector3 v = m->position - n->position;
            const float angle = Vector3::angle(v, d);
            if (angle < aheadBelow) ++ahead;
            else if (angle > behindAbove) ++behind;
            around.emplace_back(h, v);
        }
        // Neighbours are counted in a pass of their own because the second pass must know this
        // before it queues anything. Neighbours at 0, 40 and 180 degrees give two ahead and make a
        // junction: it gets its lists and label but no path name, and the walk stops there.
        const bool junction = ahead > 1 || behind > 1;
        for (auto& [h, v] : around) {
            const float angle = Vector3::angle(v, d);
            if (angle < aheadBelow) {
                F.push_back(h);
                if (!junction) queue.emplace_back(h, v.normalized());
            } else if (angle > behindAbove) {
                B.push_back(h);
                // The vector is reversed so that the direction still follows the traffic: a
                // neighbour at (0, 0, -5) is queued with (0, 0, 1).
                if (!junction) queue.emplace_back(h, -v.normalized());
            } else if (Vector3::dot(s, v) < 0.0f) {
                // Side lanes are recorded but not queued, so a parallel lane needs a walk of its
                // own. If several neighbours lie on one side, the last one stays.
                n->rightLane = h;
            } else {
                n->leftLane = h;
            }
        }
        if (!junction) n->pathName = pathName;
        auto meanOf = [&](const std::vector<RoadNodeRef>& list) {
            Vector3 sum;
            for (RoadNodeRef h : list)
                if (NodePtr m = getNode(h)) sum += (m->position - n->position).normalized();
            return sum.normalized();
        };
        auto straightest = [&](const std::vector<RoadNodeRef>& list, Vector3 against) {
            RoadNodeRef best;
            float bestDot = 0.0f;
            for (RoadNodeRef l : list) {
                NodePtr m = getNode(l);
                if (!m) continue;
                const float dot = Vector3::dot((m->position - n->position).normalized(), against);
                // The first neighbour found is accepted whatever its dot product, even a negative
                // one; later ones must beat it. An empty list gives an invalid key.
                if (best.isInvalid() || dot > bestDot) {
                    best = l;
                    bestDot = dot;
                }
            }
            return best;
        };
        const Vector3 mF = meanOf(F), mB = meanOf(B);
        // The best way on continues the line from behind: with the mean backward direction (0, 0,
        // -1), a forward link at 0 degrees scores 1 and beats one at 40 degrees with about 0.77.
        n->straightForward = straightest(F, -mB);
        n->straightBackward = straightest(B, -mF);
        std::lock_guard<std::recursive_mutex> guard(n->linkLock);
        n->forwardLinks = std::move(F);
        n->backwardLinks = std::move(B);
    }
    return result;
}

// ---- nodes and queries ----

RoadNodeRef NavGraph::addNodeAt(Vector3 p) {
    const engine::Vector2Int cell = cellOf(p);
    // The stored block must be in before a slot is chosen, since a later load would replace the
    // list. During a merge this call makes the cell's entries without loading.
    ensureBlockLoaded(cell);
    std::lock_guard<Lock> guard(nodesLock_);
    NodeList& list = nodes_[cell];
    // The first empty slot is reused and other nodes keep their places, so existing keys remain
    // valid.
    std::size_t slot = 0;
    while (slot < list.size() && !isEmptySlot(list[slot])) ++slot;
    if (slot >= maxSlots) {
        Log::error("Graph ", name(), ": cell ", cell.x, ", ", cell.y, " is full; no node added");
        return RoadNodeRef::invalid();
    }
    RoadNodeRef key{cell, static_cast<std::int16_t>(slot)};
    auto node = std::make_shared<RoadGraphNode>(this, key, p);
    if (slot == list.size()) list.push_back(std::move(node));
    else list[slot] = std::move(node);
    return key;
}

// Takes a point in scene space and compares in graph space. The radius is exclusive, a tie keeps
// the node met first, and an invalid key means none was near enough.
RoadNodeRef NavGraph::findNearestNode(Vector3 scenePoint, float radius) {
    const Vector3 q = sceneFrame().inverseTransformPoint(scenePoint);
    const engine::Vector2Int c = cellOf(q);
    // Rounded up so that the square of cells covers the whole radius: with a step of 50, a radius
    // of 60 gives r = 2 and 25 cells.
    const int r = static_cast<int>(std::ceil(radius / mapStep));
    RoadNodeRef best;
    float bestDistance = engine::Mathf::Infinity;
    for (int x = c.x - r; x <= c.x + r; ++x)
        for (int z = c.y - r; z <= c.y + r; ++z) {
            std::unique_ptr<NodeList> list = nodesInCell({x, z});
            for (const NodePtr& n : *list) {
                if (!n) continue;
                const float d = Vector3::distance(n->position, q);
                if (d < radius && d < bestDistance) {
                    bestDistance = d;
                    best = n->key;
                }
            }
            releaseNodeList(std::move(list));
        }
    return best;
}

// ---- merging ----

NavGraph::KeyList NavGraph::mergeGraph(NavGraph& other) {
    // Copies the other graph's nodes into this one in three passes: give each a key here, copy
    // links and labels of the added nodes, then complete the welded ones. While the flag is set,
    // ensureBlockLoaded on this graph neither reads nor waits.
    std::lock_guard<std::mutex> one(mergeLock_);
    mergeInProgress = true;
    KeyList result;
    // From a node's key in the other graph to its key here; every copied link goes through this
    // map.
    std::unordered_map<RoadNodeRef, RoadNodeRef> M;
    std::vector<std::pair<RoadNodeRef, RoadNodeRef>> W;  // this key, other key
    std::vector<RoadNodeRef> welded;
    try {
        other.loadGraph();
        std::vector<engine::Vector2Int> cells;
        {
            std::lock_guard<Lock> guard(other.directoryLock_);
            for (auto& [cell, block] : other.directory_) cells.push_back(cell);
        }
        NodeList nodes;
        for (engine::Vector2Int c : cells) {
            std::unique_ptr<NodeList> list = other.nodesInCell(c);
            for (NodePtr& n : *list)
                if (n) nodes.push_back(n);
            other.releaseNodeList(std::move(list));
        }
        const SafeTransform T = sceneFrame(), O = other.sceneFrame();
        // An end lacks forward or backward links; a node that was not labelled lacks both and
        // counts as one too.
        auto openEnd = [](const RoadGraphNode& n) {
            std::lock_guard<std::recursive_mutex> guard(n.linkLock);
            return n.forwardLinks.empty() || n.backwardLinks.empty();
        };
        for (const NodePtr& n : nodes) {
            // From the other graph's space through the scene into this graph's space, where nodes
            // are stored.
            const Vector3 q = T.inverseTransformPoint(O.transformPoint(n->position));
            const RoadNodeRef k = findNearestNode(T.transformPoint(q), weldDistance);
            NodePtr m = getNode(k);
            if (!m) {
                M[n->key] = addNodeAt(q);
                continue;
            }
            // Being close is not enough: a through node near another road gets a node of its own,
            // so crossing roads are not joined.
            if (openEnd(*m) && openEnd(*n)) {
                M[n->key] = m->key;
                W.emplace_back(m->key, n->key);
                welded.push_back(n->key);
                ++m->weldCount;
            } else {
                M[n->key] = addNodeAt(q);
            }
            result.push_back(M[n->key]);
        }
        auto mapped = [&](RoadNodeRef k) {
            auto it = M.find(k);
            return it == M.end() ? RoadNodeRef::invalid() : it->second;
        };
        // Links to nodes that got no key here, for instance because their cell was full, are
        // dropped.
        auto appendMapped = [&](const std::vector<RoadNodeRef>& from, std::vector<RoadNodeRef>& into) {
            for (RoadNodeRef x : from)
                if (RoadNodeRef y = mapped(x); !y.isInvalid()) into.push_back(y);
        };
        // Appends to what the target has, so a welded node keeps its own links and gains those of
        // the other road. The source is copied first so that the two link locks are not held
        // together.
        auto copyLists = [&](const RoadGraphNode& n, RoadGraphNode& m) {
            std::vector<RoadNodeRef> L, F, B;
            {
                std::lock_guard<std::recursive_mutex> guard(n.linkLock);
                L = n.links;
                F = n.forwardLinks;
                B = n.backwardLinks;
            }
            std::lock_guard<std::recursive_mutex> guard(m.linkLock);
            appendMapped(L, m.links);
            appendMapped(F, m.forwardLinks);
            appendMapped(B, m.backwardLinks);
        };
        // Needs the complete key map, since a node may link to one that comes later in the list.
        for (const NodePtr& n : nodes) {
            if (std::find(welded.begin(), welded.end(), n->key) != welded.end()) continue;
            NodePtr m = getNode(mapped(n->key));
            if (!m) continue;
            copyLists(*n, *m);
            for (auto lane : {&RoadGraphNode::straightForward, &RoadGraphNode::straightBackward, &RoadGraphNode::rightLane,
                              &RoadGraphNode::leftLane})
                if (!((*n).*lane).isInvalid()) (*m).*lane = mapped((*n).*lane);
            m->labelled = n->labelled;
            m->pathName = n->pathName;
            // A new traffic point is made because its two end keys must name nodes of this graph.
            if (n->trafficPoint)
                m->trafficPoint = std::make_shared<TrafficPointRef>(mapped(n->trafficPoint->fromNode), mapped(n->trafficPoint->toNode),
                                                                    n->trafficPoint->distance, n->trafficPoint->ruleName);
        }
        // A welded node keeps what it has and only fills the lane keys it lacks.
        for (auto [mk, nk] : W) {
            NodePtr m = getNode(mk);
            NodePtr n = other.getNode(nk);
            if (!m || !n) continue;
            copyLists(*n, *m);
            for (auto lane : {&RoadGraphNode::straightForward, &RoadGraphNode::straightBackward, &RoadGraphNode::rightLane,
                              &RoadGraphNode::leftLane})
                if (((*m).*lane).isInvalid() && !((*n).*lane).isInvalid()) (*m).*lane = mapped((*n).*lane);
        }
    } catch (const std::exception& e) {
        Log::error("Graph ", name(), ": merging ", other.name(), ": ", e.what());
    }
    // Reached after success and after a caught exception alike; left set, the flag would stop
    // later cell loads.
    mergeInProgress = false;
    return result;
}
