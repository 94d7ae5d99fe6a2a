// A navigation graph file (directory of cells, then each cell's node slots), loaded cell by cell as
// the game asks for them.
#include <algorithm>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/MemoryStream.h"
#include "fuzz/support/FuzzWorld.h"
#include "roads/NavGraph.h"

// Gives the input to a graph as its stored stream, then reads the same bytes here to learn which
// cells to ask for. Each cell is loaded, up to 64 of its nodes are looked up by key, and the node
// list is handed back before the graph is destroyed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::nextInput();
    static bool once = [] {
        fuzz::world().create("Dispatcher")->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        return true;
    }();
    (void)once;
    std::vector<std::uint8_t> stream(data, data + size);
    engine::GameObject* g = fuzz::world().create("Graph");
    // Kept inactive until data is set, so the graph wakes with its stream in place.
    g->setActive(false);
    auto* graph = g->addComponent<NavGraph>();
    graph->data = NavGraph::encodeBase64(stream);
    g->setActive(true);

    // The cells the directory names (a few), and one it does not.
    std::vector<engine::Vector2Int> cells = {{0, 0}};
    // A directory cut short ends in ReadError; the cells pushed before it are still asked for.
    try {
        auto m = engine::MemoryStream::readOnly(stream);
        engine::BinaryReader r(m);
        // A huge count is cut to 8; zero or a negative one skips the loop, leaving {0, 0} alone.
        std::int32_t count = std::min(r.readInt32(), 8);
        for (std::int32_t i = 0; i < count; ++i) {
            engine::Vector2Int c;
            c.x = r.readInt32();
            c.y = r.readInt32();
            r.skip(16);
            cells.push_back(c);
        }
    } catch (const engine::ReadError&) {
    }
    for (engine::Vector2Int c : cells) {
        graph->ensureBlockLoaded(c);
        fuzz::check(graph->isCellLoaded(c), "an asked-for cell counts as loaded, read or not");
        auto list = graph->nodesInCell(c);
        if (list) {
            for (std::size_t i = 0; i < list->size() && i < 64; ++i)
                if (auto& n = (*list)[i]) graph->getNode(n->key);
            graph->releaseNodeList(std::move(list));
        }
    }
    engine::destroy(g);
    return 0;
}
