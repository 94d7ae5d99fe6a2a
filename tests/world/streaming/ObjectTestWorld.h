#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameHosts.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "editor/EditorObjectOption.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "roads/NavGraph.h"
#include "tests/support/TestWorld.h"
#include "world/mapfile/MapFile.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/streaming/WorldObjectStreamer.h"

namespace test {

// A placed object that counts its data reads and where they ran.
class CountingObject : public engine::Cloneable<CountingObject, WorldObject> {
public:
    static inline std::atomic<int> loads{0};
    static inline std::atomic<int> graphReads{0};
    static inline std::atomic<int> bakedReads{0};
    static inline std::atomic<int> readsOffFrameThread{0};

    void load(engine::BinaryReader& r) override {
        count(loads);
        WorldObject::load(r);
    }
    void loadGraphData(NavGraphKind kind, engine::BinaryReader& r) override {
        count(graphReads);
        WorldObject::loadGraphData(kind, r);
    }
    void loadBaked(engine::Vector2Int cell, engine::BinaryReader& r) override {
        count(bakedReads);
        WorldObject::loadBaked(cell, r);
    }
    static void reset() {
        loads = 0;
        graphReads = 0;
        bakedReads = 0;
        readsOffFrameThread = 0;
    }

private:
    static void count(std::atomic<int>& c) {
        ++c;
        if (!MainThreadDispatcher::isMainThread()) ++readsOffFrameThread;
    }
};

// An option with one integer and a flag set when it is applied.
class CountOption : public engine::Cloneable<CountOption, EditorObjectOption> {
public:
    std::int32_t value = 0;
    bool applied = false;
    void save(OptionProperties& data) override { data.put("value", value); }
    void load(const OptionProperties& data) override {
        if (auto* v = data.find("value")) value = std::get<std::int32_t>(*v);
    }
    void apply() override { applied = true; }
};

// "TestBox" (streamed), "TestImportant" (loaded with the map) and "TestRoad" (a counting object with
// a CountOption), and "TestRoadMesh" (a road section with a cube mesh), in both catalogue folders.
inline void registerTestTemplates() {
    auto make = [](const char* uid, bool important) {
        return [uid, important]() -> engine::GameObject* {
            engine::GameObject* g = engine::GameObject::createTemplate(uid);
            auto* w = g->addComponent<CountingObject>();
            w->uid = uid;
            w->important = important;
            auto* o = g->addComponent<CountOption>();
            o->uid = "count";
            o->o = w;
            w->os.emplace_back(o);
            return g;
        };
    };
    auto roadMesh = []() -> engine::GameObject* {
        engine::GameObject* g = engine::GameObject::createTemplate("TestRoadMesh");
        auto* w = g->addComponent<WorldObject>();
        w->uid = "TestRoadMesh";
        w->type = WorldObjectType::Road;
        engine::GameObject* part = engine::GameObject::createTemplate("Surface");
        part->transform()->setParent(g->transform(), false);
        part->transform()->setLocalPosition({0, 0.5f, 0});
        part->addComponent<engine::MeshFilter>()->setSharedMesh(engine::Primitives::shared(engine::PrimitiveType::Cube));
        part->addComponent<engine::MeshRenderer>()->setSharedMaterial(engine::Primitives::defaultMaterial());
        return g;
    };
    for (const char* folder : {"Editor/Final/", "Editor/Objects/"}) {
        engine::Resources::registerTemplate(std::string(folder) + "TestRoadMesh", roadMesh);
        engine::Resources::registerTemplate(std::string(folder) + "TestBox", make("TestBox", false));
        engine::Resources::registerTemplate(std::string(folder) + "TestImportant", make("TestImportant", true));
        engine::Resources::registerTemplate(std::string(folder) + "TestRoad", make("TestRoad", false));
    }
}

// A headless scene with a dispatcher, the editor selection, a map store on `folder` and, on request,
// an object streamer and a main camera.
struct ObjectWorld {
    struct Options {
        bool editor = false;
        bool streamer = true;
        bool camera = true;
    };
    TestWorld w;
    engine::GameObject* root = nullptr;
    WorldMapStore* store = nullptr;
    WorldObjectStreamer* streamer = nullptr;
    engine::Camera* camera = nullptr;

    ObjectWorld(const std::filesystem::path& folder, Options o) {
        installGameHosts();  // the graphs reach the map store through the game's host
        registerTestTemplates();
        root = w.create("Root");
        root->setActive(false);
        root->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        root->addComponent<EditorSelection>()->isEditor = o.editor;
        store = root->addComponent<WorldMapStore>();
        store->folder = folder;
        root->setActive(true);
        if (o.streamer) streamer = w.create("WorldObjects")->addComponent<WorldObjectStreamer>();
        if (o.camera) {
            engine::GameObject* c = w.create("Camera");
            c->setTag("MainCamera");
            camera = c->addComponent<engine::Camera>();
        }
        w.step(1);
    }
    explicit ObjectWorld(const std::filesystem::path& folder) : ObjectWorld(folder, Options{}) {}

    // Steps frames (with a moment for the workers between them) until the condition holds, for at
    // most `limit` of wall-clock time: how many frames the workers need depends on how busy the
    // machine is, never on the test.
    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            w.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    WorldObject* instance(const std::string& id) {
        auto it = store->loadedObjects.find(id);
        return it == store->loadedObjects.end() ? nullptr : it->second.get();
    }
    // Loaded, switched on and in place.
    bool shown(const std::string& id) {
        WorldObject* o = instance(id);
        return o && o->isLoaded() && o->gameObject()->activeSelf();
    }
};

struct PlacedSpec {
    std::string id;
    std::string uid = "TestBox";
    engine::Vector3 pos;
    std::int32_t optionValue = 0;
};

// Writes a map of these objects into the folder the way the editor does: placed in an editor scene
// and saved.
inline void makeMap(const std::filesystem::path& folder, const std::vector<PlacedSpec>& objects) {
    std::filesystem::create_directories(folder);
    MapFile::writeEmptyMap(folder / "map.dat");
    ObjectWorld editor(folder, {true, false, false});
    editor.store->loadMap();
    for (const PlacedSpec& s : objects) {
        WorldObject* tpl = editor.store->findTemplate(s.uid);
        if (!tpl) {
            // A kind this build has no template for: only its record.
            EditorPreObject& r = editor.store->preObjects[s.id];
            r.id = s.id;
            r.uid = s.uid;
            r.pos = engine::Vector3D(s.pos);
            continue;
        }
        WorldObject* o = editor.store->placeNewObject(tpl, s.pos, engine::Quaternion::identity(), s.id);
        if (auto* option = o ? o->getComponent<CountOption>() : nullptr) option->value = s.optionValue;
    }
    editor.store->save();
}

}  // namespace test
