#include "tools/mapbuilder/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <unistd.h>

#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "editor/EditorSelection.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/math/Perlin.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/render/Terrain.h"
#include "tools/mapbuilder/RoadGround.h"
#include "engine/resources/Resources.h"
#include "roads/NavGraph.h"
#include "world/mapfile/MapFile.h"
#include "world/mapfile/MapInfo.h"
#include "app/GameHosts.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/roads/RoadElement.h"
#include "world/sections/RoadPiece.h"
#include "world/terrain/TerrainManager.h"
#include "world/terrain/TerrainTile.h"

using namespace engine;
using engine::Log;

namespace {
constexpr float edgeInset = 0.05f;  // metres: keeps the edit boxes off the far tile edges
const char* const graphNames[] = {"Road", "GPS", "Human"};

int layerIndex(const std::string& name) {
    for (int i = 0; i < int(std::size(MapBuilder::groundLayers)); ++i)
        if (name == MapBuilder::groundLayers[i]) return i;
    return -1;
}

int treeKindIndex(const std::string& name) {
    static const char* kinds[] = {"Pine", "Broadleaf", "Birch", "Bush"};
    for (int i = 0; i < int(std::size(kinds)); ++i)
        if (name == kinds[i]) return i;
    return -1;
}

// The scratch folder of one build; removed with the object.
struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               (MapBuilder::scratchPrefix + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path / "map");
        std::filesystem::create_directories(path / "graphs");
        std::filesystem::create_directories(path / "data");
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// One headless engine runtime on a fixed clock with the content and a scratch data folder.
struct BuildRuntime {
    std::unique_ptr<Runtime> runtime;
    BuildRuntime(const std::filesystem::path& content, const std::filesystem::path& data) {
        Paths::setPersistentDataPath(data);
        Paths::setContentPath(content);
        Resources::setFileRoots({content});
        runtime = std::make_unique<Runtime>(std::make_unique<FixedStepClock>(1.0 / 60.0));
    }
    ~BuildRuntime() {
        runtime.reset();
        Paths::setPersistentDataPath({});
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) runtime->runFrame();
    }
};

// The terrain of the layout, shaped through the terrain manager's editing calls.
class TerrainShaper {
public:
    TerrainShaper(const MapLayout& layout, TerrainManager& manager) : layout_(layout), manager_(manager) {
        size_ = manager.tileSize;
        from_ = layout.tilesFrom;
        tilesX_ = layout.tilesTo.x - layout.tilesFrom.x + 1;
        tilesZ_ = layout.tilesTo.y - layout.tilesFrom.y + 1;
        origin_ = {float(from_.x) * size_.x, 0.0f, float(from_.y) * size_.z};
    }

    // The edit box over all of the layout's tiles, inset so that no tile before the first is touched.
    Bounds box() const {
        Vector3 extent(float(tilesX_) * size_.x - 2.0f * edgeInset, size_.y, float(tilesZ_) * size_.z - 2.0f * edgeInset);
        return Bounds(origin_ + Vector3(extent.x * 0.5f + edgeInset, size_.y * 0.5f, extent.z * 0.5f + edgeInset), extent);
    }

    // Map position of a sample of a grid over the whole layout that has `steps` intervals per tile.
    Vector3 samplePosition(int column, int row, int steps) const {
        return origin_ + Vector3(float(column) / float(steps) * size_.x, 0.0f, float(row) / float(steps) * size_.z);
    }

    // The layout's ground; with road profiles, settled under the roads.
    void shapeHeights(const std::vector<std::vector<Vector3>>* roads = nullptr) {
        const int steps = resolution().x - 1;
        Array2D<float> grid(tilesZ_ * steps + 1, tilesX_ * steps + 1);
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.cols(); ++c) {
                Vector3 p = samplePosition(c, r, steps);
                grid(r, c) = layout_.heightAt(p.x, p.z);
            }
        if (roads)
            RoadGround::settle(grid, {origin_.x, origin_.z}, {size_.x / float(steps), size_.z / float(steps)}, *roads);
        for (float& h : grid.data()) h = std::max(0.0f, h) / size_.y;
        manager_.applyHeights(box(), &grid);
        for (auto& [cell, ref] : manager_.loadedTiles)
            if (TerrainTile* tile = ref.get(); tile && tile->terrain()) {
                tile->terrain()->applyDelayedHeightmapModification();
                tile->syncCollider();
            }
    }

    void paint() {
        const int steps = resolution().y - 1;
        const int L = int(std::size(MapBuilder::groundLayers));
        Array3D<float> grid(tilesZ_ * steps + 1, tilesX_ * steps + 1, L);
        std::vector<float> w(static_cast<std::size_t>(L));
        for (int r = 0; r < grid.rows(); ++r)
            for (int c = 0; c < grid.cols(); ++c) {
                Vector3 p = samplePosition(c, r, steps);
                weightsAt(p.x, p.z, w);
                for (int k = 0; k < L; ++k) grid(r, c, k) = w[std::size_t(k)];
            }
        manager_.applySplat(box(), &grid);
    }

    // Plants each tree kind of the forests from a density grid of its own.
    void plant(const std::vector<Vector2>& keepClear) {
        const int steps = TerrainTile::treeResolution - 1;
        for (int kind = 0; kind < 4; ++kind) {
            Array2D<float> grid(tilesZ_ * steps + 1, tilesX_ * steps + 1);
            bool any = false;
            for (int r = 0; r < grid.rows(); ++r)
                for (int c = 0; c < grid.cols(); ++c) {
                    Vector3 p = samplePosition(c, r, steps);
                    float d = densityAt(p.x, p.z, kind, keepClear);
                    grid(r, c) = d;
                    any = any || d > 0.0f;
                }
            if (any) manager_.applyTrees(box(), grid, kind);
        }
    }

    // The editing calls also ready the tiles just past the far edges (they share the edge samples):
    // those are not part of the map.
    void dropCellsOutside() {
        auto outside = [&](Vector2Int c) {
            return c.x < layout_.tilesFrom.x || c.y < layout_.tilesFrom.y || c.x > layout_.tilesTo.x || c.y > layout_.tilesTo.y;
        };
        for (auto it = manager_.map.begin(); it != manager_.map.end();) {
            const Vector2Int cell = *it;
            if (!outside(cell)) {
                ++it;
                continue;
            }
            it = manager_.map.erase(it);
            manager_.blocks.erase(cell);
            if (auto t = manager_.loadedTiles.find(cell); t != manager_.loadedTiles.end()) {
                if (TerrainTile* tile = t->second.get()) tile->gameObject()->setActive(false);
                manager_.loadedTiles.erase(t);
            }
            std::erase_if(manager_.visibleCells, [&](const VectorInt& v) { return v.x == cell.x && v.y == cell.y; });
        }
    }

    int treeCount() const {
        int n = 0;
        for (auto& [cell, ref] : manager_.loadedTiles)
            if (TerrainTile* tile = ref.get(); tile && tile->data()) n += tile->data()->treeInstanceCount();
        return n;
    }

private:
    // Height and splat resolutions of the tiles.
    Vector2Int resolution() const {
        Terrain* t = manager_.templateTerrain();
        return {t->terrainData()->heightmapResolution(), t->terrainData()->alphamapResolution()};
    }

    float slopeAt(float x, float z) const {
        const float d = 2.0f;
        float gx = (layout_.heightAt(x + d, z) - layout_.heightAt(x - d, z)) / (2.0f * d);
        float gz = (layout_.heightAt(x, z + d) - layout_.heightAt(x, z - d)) / (2.0f * d);
        return std::sqrt(gx * gx + gz * gz);
    }

    // Ground layers by rule: rock on steep ground, sand low down, dirt in noisy patches, grass
    // elsewhere; a flat area's own layer over it, fading out with its blend.
    void weightsAt(float x, float z, std::vector<float>& w) const {
        std::fill(w.begin(), w.end(), 0.0f);
        const float h = layout_.heightAt(x, z), s = slopeAt(x, z);
        float rock = Mathf::clamp01((s - layout_.rockSlope * 0.7f) / (layout_.rockSlope * 0.6f));
        float sand = layout_.sandBelow > 0.0f ? Mathf::clamp01((layout_.sandBelow - h) / 8.0f) : 0.0f;
        float patch = Perlin::noise(x / 60.0f + 101.0f, z / 60.0f + 57.0f);
        float dirt = Mathf::clamp01((patch - (1.0f - layout_.dirtPatches)) / 0.1f);
        float rest = 1.0f;
        auto take = [&](int layer, float amount) {
            amount = std::min(amount, rest);
            w[std::size_t(layer)] += amount;
            rest -= amount;
        };
        if (const MapLayout::Flat* f = nearestFlat(x, z); f && layerIndex(f->layer) >= 0)
            take(layerIndex(f->layer), layout_.flatWeight(x, z));
        take(1, rock);
        take(3, sand);
        take(2, dirt);
        take(0, rest);
    }

    // The flat whose rectangle is nearest to the point.
    const MapLayout::Flat* nearestFlat(float x, float z) const {
        const MapLayout::Flat* best = nullptr;
        float bestDistance = Mathf::Infinity;
        for (const MapLayout::Flat& f : layout_.flats) {
            float dx = std::max(0.0f, std::fabs(x - f.centre.x) - f.size.x * 0.5f);
            float dz = std::max(0.0f, std::fabs(z - f.centre.y) - f.size.y * 0.5f);
            float d = dx * dx + dz * dz;
            if (d < bestDistance) {
                bestDistance = d;
                best = &f;
            }
        }
        return best;
    }

    // Trees of one kind per tree cell: each forest thins out towards its rim; none on the flats, on
    // rock or next to a placed object.
    float densityAt(float x, float z, int kind, const std::vector<Vector2>& keepClear) const {
        float d = 0.0f;
        for (const MapLayout::Forest& f : layout_.forests) {
            float share = 0.0f;
            for (auto& [name, s] : f.kinds)
                if (treeKindIndex(name) == kind) share += s;
            if (share <= 0.0f) continue;
            float t = Vector2::distance({x, z}, f.centre) / std::max(1.0f, f.radius);
            if (t < 1.0f) d += f.density * share * (1.0f - t * t);
        }
        if (d <= 0.0f) return 0.0f;
        if (layout_.flatWeight(x, z) > 0.05f || slopeAt(x, z) > layout_.rockSlope) return 0.0f;
        const float clear2 = layout_.treeClearance * layout_.treeClearance;
        for (const Vector2& p : keepClear)
            if ((p - Vector2(x, z)).sqrMagnitude() < clear2) return 0.0f;
        return std::min(d, 1.0f);
    }

    const MapLayout& layout_;
    TerrainManager& manager_;
    Vector3 size_, origin_;
    Vector2Int from_;
    int tilesX_ = 1, tilesZ_ = 1;
};

// The layout's road chains: free nodes turned along their chain, then one road between each two
// neighbouring pieces (ids numbered by chain, so a build is repeatable), rebuilt by the editor's own
// per-frame step and their meshes applied before the map is saved.
struct LaidRoad {
    RoadElement* road = nullptr;
    RoadPiece *from = nullptr, *to = nullptr;
};
using LaidChain = std::vector<LaidRoad>;

// The editor rebuilds dirty roads in its frame; a second frame applies their meshes.
bool rebuildRoads(const std::vector<LaidChain>& chains, MapBuilder::Result& result) {
    Runtime::current().runFrame();
    Runtime::current().runFrame();
    result.roads = 0;
    result.roadLength = 0.0f;
    for (const LaidChain& chain : chains)
        for (const LaidRoad& laid : chain) {
            if (laid.road->dirt != 0 || laid.road->pathPoints.size() < 2) {
                Log::error("Map builder: road ", laid.road->id, " was not laid out");
                return false;
            }
            result.roadLength += RoadElement::pathLength(laid.road->pathPoints);
            ++result.roads;
        }
    return true;
}

bool layRoads(const MapLayout& layout, WorldMapStore& store, std::vector<Vector2>& keepClear, std::vector<LaidChain>& chains,
              MapBuilder::Result& result) {
    auto pieceOf = [&](const std::pair<std::string, std::string>& name) -> RoadPiece* {
        WorldObject* o = store.findLoadedObject(name.first);
        auto* p = o ? dynamic_cast<RoadPiece*>(o->findElement(name.second)) : nullptr;
        if (!p) Log::error("Map builder: no road piece \"", name.first, "/", name.second, "\"");
        return p;
    };
    for (std::size_t c = 0; c < layout.roads.size(); ++c) {
        const auto& names = layout.roads[c].pieces;
        std::vector<RoadPiece*> pieces;
        for (const auto& n : names) {
            RoadPiece* p = pieceOf(n);
            if (!p) return false;
            pieces.push_back(p);
        }
        LaidChain& chain = chains.emplace_back();
        // A free node faces against the way its chain runs (its axis points back along its forward).
        for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
            if (!pieces[i]->intermadiate) continue;
            Vector3 run = pieces[i + 1]->transform()->position() - pieces[i - 1]->transform()->position();
            run.y = 0.0f;
            WorldObject* owner = pieces[i]->owner();
            owner->transform()->setRotation(Quaternion::lookRotation(-run.normalized()));
            owner->storeTransform();
        }
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            WorldObject* tpl = pieces[i]->getRoadTemplate();
            if (!tpl || tpl != pieces[i + 1]->getRoadTemplate()) {
                Log::error("Map builder: the pieces ", names[i].first, " and ", names[i + 1].first, " carry no common road");
                return false;
            }
            const Vector3 a = pieces[i]->transform()->position(), b = pieces[i + 1]->transform()->position();
            auto* road = dynamic_cast<RoadElement*>(store.placeNewObject(tpl, (a + b) * 0.5f, Quaternion::identity(),
                                                                         Log::concat("Road", c + 1, "_", i + 1)));
            if (!road) return false;
            road->connect(pieces[i], pieces[i + 1]);
            chain.push_back({road, pieces[i], pieces[i + 1]});
            for (float t = 0.0f; t <= 1.0f; t += 0.02f) keepClear.push_back({a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t});
        }
    }
    return rebuildRoads(chains, result);
}

// Each chain's path, laid on the generated hills, becomes its height profile, eased to a gentle
// grade; the ground is shaped again, settled under the profiles, the free nodes are moved onto the
// settled ground and the roads laid over it once more.
bool settleGroundUnderRoads(const std::vector<LaidChain>& chains, TerrainShaper& shaper, MapBuilder::Result& result) {
    std::vector<std::vector<Vector3>> profiles;
    for (const LaidChain& chain : chains) {
        std::vector<Vector3>& profile = profiles.emplace_back();
        for (const LaidRoad& laid : chain) {
            std::vector<Vector3> path = laid.road->pathPoints;
            const Vector3 from = laid.from->transform()->position();
            if (Vector3::distance(path.back(), from) < Vector3::distance(path.front(), from)) std::reverse(path.begin(), path.end());
            profile.insert(profile.end(), path.begin(), path.end());
        }
        const float grade = RoadGround::level(profile);
        result.steepestGrade = std::max(result.steepestGrade, grade);
        if (grade > RoadGround::maxGrade + 0.01f)
            Log::warning("Map builder: the road ", chain.front().road->id, " climbs ", int(grade * 100.0f + 0.5f),
                         " % between its ends");
    }
    shaper.shapeHeights(&profiles);
    for (std::size_t c = 0; c < chains.size(); ++c)
        for (const LaidRoad& laid : chains[c]) {
            laid.road->dirt = 2;
            if (!laid.from->intermadiate) continue;
            // The node stands on the profile point nearest to it.
            WorldObject* node = laid.from->owner();
            Vector3 at = node->transform()->position();
            float best = Mathf::Infinity;
            for (const Vector3& p : profiles[c])
                if (float d = std::hypot(p.x - at.x, p.z - at.z); d < best) {
                    best = d;
                    at.y = p.y;
                }
            node->transform()->setPosition(at);
            node->storeTransform();
        }
    return rebuildRoads(chains, result);
}

// Step one: the map in an editor scene, saved into the scratch map folder.
bool buildEditorMap(const MapLayout& layout, std::uint32_t seed, const std::filesystem::path& folder,
                    MapBuilder::Result& result) {
    GameObject* root = GameObject::create("World");
    root->setActive(false);
    root->addComponent<MainThreadDispatcher>();
    root->addComponent<TimeSlicedUpdater>();
    root->addComponent<EditorSelection>()->isEditor = true;
    WorldMapStore* store = root->addComponent<WorldMapStore>();
    store->folder = folder;
    root->setActive(true);
    GameObject* terrain = GameObject::create("Terrain");
    terrain->setActive(false);
    TerrainManager* manager = terrain->addComponent<TerrainManager>();
    manager->poolSize = 0;  // tiles are made as the shaping reaches them
    terrain->setActive(true);
    Runtime::current().runFrame();
    if (!manager->templateTerrain()) return false;

    if (!store->loadMap()) {
        Log::error("Map builder: the empty map did not open: ", store->loadFailure());
        return false;
    }
    Random::initState(seed);
    TerrainShaper shaper(layout, *manager);
    shaper.shapeHeights();
    shaper.paint();

    std::vector<Vector2> keepClear;
    std::map<std::string, int> missing;
    for (const MapLayout::Object& o : layout.objects) {
        WorldObject* tpl = store->findTemplate(o.uid);
        if (!tpl) {
            ++missing[o.uid];
            continue;
        }
        Vector3 p(o.pos.x, layout.heightAt(o.pos.x, o.pos.y), o.pos.y);
        if (store->placeNewObject(tpl, p, Quaternion::euler(0.0f, o.yaw, 0.0f), o.id)) {
            ++result.objects;
            keepClear.push_back(o.pos);
        }
    }
    for (const auto& [uid, count] : missing) {
        Log::warning("Map builder: no template \"", uid, "\" in this build; ", count, " object(s) skipped");
        result.skipped += count;
    }
    std::vector<LaidChain> chains;
    if (!layRoads(layout, *store, keepClear, chains, result)) return false;
    if (!settleGroundUnderRoads(chains, shaper, result)) return false;
    shaper.plant(keepClear);
    shaper.dropCellsOutside();
    result.trees = shaper.treeCount();
    result.tiles = static_cast<int>(manager->map.size());
    if (!store->save()) return false;
    return true;
}

// Step two: the saved map loaded for authoring, which exports the main graphs and bakes the ground
// for the final-map mode (the bake stays in this scene: the saved map is not changed by it).
bool exportGraphs(const std::filesystem::path& mapFolder, const std::filesystem::path& graphFolder,
                  MapBuilder::Result& result) {
    GameObject* root = GameObject::create("World");
    root->setActive(false);
    root->addComponent<MainThreadDispatcher>();
    root->addComponent<TimeSlicedUpdater>();
    root->addComponent<EditorSelection>()->isEditor = false;
    WorldMapStore* store = root->addComponent<WorldMapStore>();
    store->folder = mapFolder;
    store->authoring = true;
    // The graphs ask the map store for the pieces of the roads in each cell, as the game does.
    installGameHosts();
    root->setActive(true);
    GameObject* terrain = GameObject::create("Terrain");
    terrain->setActive(false);
    TerrainManager* manager = terrain->addComponent<TerrainManager>();
    manager->authoring = true;
    manager->poolSize = 0;  // every listed cell gets a tile of its own while the section is read
    terrain->setActive(true);
    GameObject* graphs = GameObject::create("Graphs");
    graphs->setActive(false);
    NavGraph* human = nullptr;
    for (auto [kind, name] : {std::pair{NavGraphKind::Road, "Road"}, {NavGraphKind::Human, "Human"}, {NavGraphKind::GPS, "GPS"}}) {
        auto* g = GameObject::create(std::string(name) + "Graph", graphs->transform())->addComponent<NavGraph>();
        g->type = kind;
        g->isMain = true;
        // No source: the export starts from the map's objects alone, never from an earlier export.
        g->loadFromObjects = true;
        if (kind == NavGraphKind::Human) human = g;
    }
    graphs->setActive(true);
    Runtime::current().runFrame();

    NavGraph::setAuthoringFolder(graphFolder);
    bool ok = store->loadMap();
    if (!ok) Log::error("Map builder: the saved map did not load: ", store->loadFailure());
    if (ok) {
        std::set<const TerrainTile*> baked;
        for (const auto& tile : manager->visibleValues)
            if (tile) baked.insert(tile.get());
        result.bakedCells = static_cast<int>(manager->blocksKeys.size());
        result.bakedTiles = static_cast<int>(baked.size());
    }
    // The store exports the road and GPS graphs; the walkers' graph is exported here, from the same
    // cells.
    if (ok && human) {
        for (const auto& [id, record] : store->preObjects) human->ensureBlockLoaded(human->cellOf(record->pos.toVector3()));
        human->fileSrc = "Human";
        human->saveGraph();
        human->loadFromObjects = false;
    }
    for (NavGraphKind kind : {NavGraphKind::Road, NavGraphKind::GPS, NavGraphKind::Human})
        if (NavGraph* g = NavGraph::graphOfKind(kind)) {
            int nodes = 0, links = 0;
            for (const auto& n : g->allNodes()) {
                ++nodes;
                links += static_cast<int>(n->links.size());
            }
            result.graphNodes.push_back(nodes);
            result.graphLinks.push_back(links);
        }
    NavGraph::setAuthoringFolder({});
    return ok;
}

bool install(const std::filesystem::path& from, const std::filesystem::path& to) {
    auto bytes = FileSystem::readAllBytes(from);
    if (!bytes) {
        Log::error("Map builder: ", from.string(), " was not made");
        return false;
    }
    FileSystem::createDirectories(to.parent_path());
    if (!FileSystem::atomicReplace(to, *bytes)) {
        Log::error("Map builder: cannot write ", to.string());
        return false;
    }
    return true;
}
}  // namespace

int MapBuilder::removeStaleScratch(const std::filesystem::path& tempDir) {
    namespace fs = std::filesystem;
    const std::string prefix = scratchPrefix;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(tempDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>-<random>", both all digits: anything else is not ours.
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        auto digits = [](std::string_view s) {
            return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (dash == std::string::npos || !digits(std::string_view(rest).substr(0, dash)) ||
            !digits(std::string_view(rest).substr(dash + 1)))
            continue;
        std::error_code dirEc;
        if (!it->is_directory(dirEc) || FileSystem::processAlive(std::stol(rest.substr(0, dash)))) continue;
        if (fs::remove_all(it->path(), dirEc) > 0 && !dirEc) {
            ++removed;
            Log::info("Map builder: removed the scratch folder ", it->path().string(), " of a stopped build");
        }
    }
    return removed;
}

MapBuilder::Result MapBuilder::build(const MapLayout& layout, const Options& options) {
    Result result;
    // A killed build leaves its scratch folder and the temporary copies of what it was installing.
    removeStaleScratch(std::filesystem::temp_directory_path());
    FileSystem::removeStaleTemporaries(options.mapFolder);
    FileSystem::removeStaleTemporaries(options.graphFolder);
    const std::uint32_t seed = options.seed.value_or(layout.seed);
    MapLayout seeded = layout;
    seeded.seed = seed;
    Scratch scratch;
    const std::filesystem::path stagedMap = scratch.path / "map";
    if (!MapFile::writeEmptyMap(stagedMap / WorldMapStore::mapFileName)) {
        Log::error("Map builder: cannot write an empty map in ", stagedMap.string());
        return result;
    }
    {
        BuildRuntime rt(options.contentDir, scratch.path / "data");
        if (!buildEditorMap(seeded, seed, stagedMap, result)) return result;
    }
    {
        BuildRuntime rt(options.contentDir, scratch.path / "data");
        if (!exportGraphs(stagedMap, scratch.path / "graphs", result)) return result;
    }

    bool ok = install(stagedMap / WorldMapStore::mapFileName, options.mapFolder / WorldMapStore::mapFileName);
    for (const char* name : graphNames) {
        std::string file = std::string(name) + ".bytes";
        ok = install(scratch.path / "graphs" / file, options.graphFolder / file) && ok;
    }
    // The information file is the catalogue's: written only for a folder that has none, else checked.
    MapInfo info;
    const std::filesystem::path infoFile = options.mapFolder / "Info.txt";
    if (auto text = FileSystem::exists(infoFile) ? FileSystem::readAllText(infoFile) : std::nullopt) {
        try {
            info.parseInfo(*text);
            if (info.uid != layout.uid)
                Log::warning("Map builder: ", infoFile.string(), " names uid \"", info.uid, "\", the layout \"", layout.uid, "\"");
        } catch (const std::exception& e) {
            Log::error("Map builder: ", infoFile.string(), ": ", e.what());
        }
    } else {
        info.uid = layout.uid;
        info.name = layout.name;
        info.created = MapInfo::parseDate(layout.created).value_or(MapInfo::Clock::time_point{});  // checked on parsing
        ok = FileSystem::writeAllText(infoFile, info.infoText()) && ok;
    }
    result.ok = ok;
    if (ok)
        Log::info("Map builder: ", layout.name, " with ", result.tiles, " tiles, ", result.objects, " objects, ", result.roads,
                  " roads (", int(result.roadLength), " m, at most ", int(result.steepestGrade * 100.0f + 0.5f), " % steep) and ",
                  result.trees, " trees in ", options.mapFolder.string(), "; the final-map bake keeps ", result.bakedTiles,
                  " merged tiles for ", result.bakedCells, " cells");
    return result;
}
