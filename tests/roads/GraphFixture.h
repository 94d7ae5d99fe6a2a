#pragma once
// Graphs made in code for the road tests: cells of nodes written as a graph stream and loaded into a
// NavGraph of a headless world.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "roads/NavGraph.h"
#include "tests/support/TestWorld.h"

namespace test {

using namespace engine;

using NodePtr = std::shared_ptr<RoadGraphNode>;

struct CellSpec {
    Vector2Int cell;
    std::vector<NodePtr> slots;  // null: an empty slot
};

inline NodePtr node(Vector2Int cell, int index, Vector3 p) {
    return std::make_shared<RoadGraphNode>(nullptr, RoadNodeRef{cell, std::int16_t(index)}, p);
}

// A graph stream as the file format has it: directory, then the blocks in order.
inline std::vector<std::uint8_t> graphStream(const std::vector<CellSpec>& cells) {
    MemoryStream m;
    BinaryWriter w(m);
    w.writeInt32(std::int32_t(cells.size()));
    const std::int64_t directory = w.position();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        w.writeInt32(0), w.writeInt32(0), w.writeInt64(0), w.writeInt64(0);
    }
    std::vector<FileBlock> blocks;
    for (const CellSpec& c : cells) {
        const std::int64_t at = w.position();
        w.writeInt32(std::int32_t(c.slots.size()));
        for (const NodePtr& n : c.slots) {
            w.writeBool(n != nullptr);
            if (n) n->save(w);
        }
        blocks.push_back(FileBlock::fromPosLength(at, w.position() - at));
    }
    w.seek(directory);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        w.writeInt32(cells[i].cell.x);
        w.writeInt32(cells[i].cell.y);
        w.writeInt64(blocks[i].pos);
        w.writeInt64(blocks[i].length);
    }
    return m.takeBytes();
}

struct GraphWorld {
    test::TestWorld w;
    GraphWorld() { w.create("Dispatcher")->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000; w.step(1); }
    NavGraph* graph(const std::vector<std::uint8_t>& stream, const std::string& name = "Graph") {
        GameObject* g = w.create(name);
        g->setActive(false);
        auto* graph = g->addComponent<NavGraph>();
        graph->data = NavGraph::encodeBase64(stream);
        g->setActive(true);
        return graph;
    }
};


// Nodes placed by position and linked by index: `link(a, b)` makes a one-way lane a -> b. Nodes go
// into the cells of their positions (mapStep 50) in the order they are added.
struct GraphSketch {
    float mapStep = 50.0f;
    std::vector<NodePtr> nodes;
    std::map<Vector2Int, std::vector<NodePtr>, CellOrder> cells;

    int add(Vector3 p) {
        const Vector2Int c{int(std::floor(p.x / mapStep)), int(std::floor(p.z / mapStep))};
        auto& list = cells[c];
        nodes.push_back(node(c, int(list.size()), p));
        list.push_back(nodes.back());
        return int(nodes.size()) - 1;
    }
    RoadNodeRef key(int i) const { return nodes[std::size_t(i)]->key; }
    void link(int a, int b) {
        NodePtr& na = nodes[std::size_t(a)];
        NodePtr& nb = nodes[std::size_t(b)];
        na->links.push_back(nb->key);
        nb->links.push_back(na->key);
        na->forwardLinks.push_back(nb->key);
        nb->backwardLinks.push_back(na->key);
        if (na->straightForward.isInvalid()) na->straightForward = nb->key;
        if (nb->straightBackward.isInvalid()) nb->straightBackward = na->key;
    }
    // A chain of one-way lanes through the points, first to last; returns the node indices.
    std::vector<int> chain(const std::vector<Vector3>& points) {
        std::vector<int> out;
        for (Vector3 p : points) out.push_back(add(p));
        for (std::size_t i = 1; i < out.size(); ++i) link(out[i - 1], out[i]);
        return out;
    }
    std::vector<std::uint8_t> stream() const {
        std::vector<CellSpec> specs;
        for (auto& [c, list] : cells) specs.push_back({c, list});
        return graphStream(specs);
    }
};

}  // namespace test
