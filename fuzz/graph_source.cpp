// A navigation graph's authoring text ("v x y z" vertices, "l a b" lines), as a graph built from a
// text source reads it: parsed, built into nodes and links, labelled from its ends and saved into the
// graph's stream. A malformed number is refused with std::invalid_argument (what the builder
// catches and logs). A graph that builds holds one node per vertex, and its saved stream loads back
// to the same number of nodes.
#include <stdexcept>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "fuzz/support/FuzzWorld.h"
#include "roads/NavGraph.h"

namespace {

// A graph woken with `data` as its stored stream (empty: a graph that builds from lines).
NavGraph* makeGraph(const char* name, const std::string& data = {}) {
    engine::GameObject* g = fuzz::world().create(name);
    g->setActive(false);
    NavGraph* graph = g->addComponent<NavGraph>();
    graph->data = data;
    g->setActive(true);
    return graph;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::nextInput();
    static bool once = [] {
        fuzz::world().create("Dispatcher")->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        return true;
    }();
    (void)once;

    std::vector<engine::Vector3> vertices;
    std::vector<int> indices;
    try {
        NavGraph::parseObjLines(fuzz::text(data, size), vertices, indices);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    // The builder's own rule: a chain of two points builds nothing.
    if (vertices.size() < 3 || vertices.size() > 4096) return 0;

    NavGraph* graph = makeGraph("Graph");
    if (graph->buildFromLines(vertices, indices)) {
        graph->labelFromEnds();
        fuzz::check(graph->allNodes().size() == vertices.size(), "a built graph holds one node per vertex");
        graph->saveGraph();
        NavGraph* again = makeGraph("Again", graph->data);
        fuzz::check(again->allNodes().size() == vertices.size(), "the saved graph loads back to the same nodes");
        engine::destroy(again->gameObject());
    }
    engine::destroy(graph->gameObject());
    return 0;
}
