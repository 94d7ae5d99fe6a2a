// A road element's record as the map store hands it over: the section's pieces block, the road's
// ends, Bezier and path, then its lines' blocks (the scatter lines' placements among them). The first
// byte picks the reader the store calls: the object record (load, which then bends the meshes along
// the path), a cell's baked record (loadBaked, which also feeds the GPS map) or a graph record
// (loadGraphData, which lays lanes). The plain readers of the record's parts run on the same bytes.
#include <stdexcept>

#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/MemoryStream.h"
#include "fuzz/support/FuzzWorld.h"
#include "roads/NavGraph.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/roads/ObjectScatterer.h"
#include "world/roads/RoadElement.h"
#include "world/sections/WorldSection.h"

namespace {

WorldMapStore* store() {
    static WorldMapStore* s = [] {
        engine::GameObject* root = fuzz::world().create("World");
        root->setActive(false);
        root->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        root->addComponent<TimeSlicedUpdater>();
        root->addComponent<EditorSelection>();
        auto* st = root->addComponent<WorldMapStore>();
        root->setActive(true);
        fuzz::world().step(1);
        return st;
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::nextInput();
    const std::uint8_t mode = data[0] % 3;
    const std::vector<std::uint8_t> record(data + 1, data + size);

    // The plain readers answer nothing on bad bytes; they neither throw nor read past the end.
    (void)WorldSection::piecesFromBytes(record);
    (void)RoadElementRecord::fromBytes(record);
    (void)ObjectScatterer::entriesFromBytes(record);

    WorldMapStore* st = store();
    WorldObject* tpl = st->findTemplate("Road");
    if (!tpl) fuzz::fail("the built-in road template is missing");
    WorldObject* o = st->instantiate(tpl, "FuzzRoad");
    if (!o) fuzz::fail("the road could not be instantiated");
    try {
        auto m = engine::MemoryStream::readOnly(record);
        engine::BinaryReader r(m);
        // What the store does with a record it reads: any error is logged and the object stays.
        if (mode == 0) {
            o->load(r);
            o->activate();
        }
        else if (mode == 1) o->loadBaked({0, 0}, r);
        else o->loadGraphData(NavGraphKind::Road, r);
    } catch (const std::exception&) {
    }
    st->loadedObjects.erase("FuzzRoad");
    engine::destroy(o->gameObject());
    return 0;
}
