#include "world/mapfile/MapCatalog.h"

#include <algorithm>
#include <exception>

#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/runtime/GameUtils.h"
#include "core/text/Localization.h"
#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "world/mapfile/MapFile.h"

using engine::Log;

namespace {
std::unique_ptr<MapCatalog>& slot() {
    static std::unique_ptr<MapCatalog> c;
    return c;
}

// A folder name taken from a file: one plain path component, nothing that climbs or nests.
bool isPlainName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\") == std::string::npos &&
           s.find('\0') == std::string::npos;
}
}  // namespace

MapCatalog& MapCatalog::getInstance() {
    if (!slot()) slot() = std::make_unique<MapCatalog>();
    return *slot();
}

void MapCatalog::resetForTesting() { slot().reset(); }

std::vector<std::string> MapCatalog::builtInNames() {
    std::vector<std::string> out;
    auto* list = engine::Resources::load<engine::TextAsset>(builtInListResource);
    if (!list) return out;
    for (std::string& n : MapInfo::splitFields(list->text()))
        if (!n.empty()) out.push_back(std::move(n));
    return out;
}

std::vector<std::shared_ptr<MapInfo>>& MapCatalog::listMaps() {
    if (listed_) return maps_;
    listed_ = true;
    const std::filesystem::path data = engine::Paths::persistentDataPath();
    std::vector<std::string> names = builtInNames();
    for (const std::string& name : names) {
        auto map = std::make_shared<MapInfo>();
        map->path = "Resources/Maps/" + name;
        try {
            map->readInfo();
        } catch (const std::exception& e) {
            Log::error(e.what());
        }
        maps_.push_back(map);
        if (!isPlainName(map->uid)) {
            Log::error("Map '", name, "' has no usable uid ('", map->uid, "'); no folder made for it");
            continue;
        }
        std::filesystem::path folder = data / (folderPrefix + map->uid);
        if (!engine::FileSystem::exists(folder)) {
            engine::FileSystem::createDirectories(folder);
            if (auto* info = engine::Resources::load<engine::TextAsset>(map->infoResource()))
                engine::FileSystem::writeAllText(folder / "Info.txt", info->text());
        }
    }
    // The other folders: a map named like a built-in one (as the list always kept), and every map
    // made in the editor, told by its map file (a built-in map's folder holds only its "Info.txt").
    // The user maps follow the built-in ones in the order they were made.
    std::vector<std::shared_ptr<MapInfo>> userMaps;
    try {
        for (const std::filesystem::path& folder : engine::FileSystem::listDirectories(data, "Map *")) {
            auto map = std::make_shared<MapInfo>();
            map->path = folder.string();
            bool read = true;
            try {
                map->readInfo();
            } catch (const std::exception& e) {
                Log::error(e.what());
                read = !map->uid.empty();  // a date that does not parse keeps the map
            }
            // The data folder of a built-in map is the same map, not a second entry.
            bool known = std::any_of(maps_.begin(), maps_.end(),
                                     [&](const auto& m) { return m->isBuiltIn() && !map->uid.empty() && m->uid == map->uid; });
            if (known) continue;
            const bool builtInName = std::find(names.begin(), names.end(), map->name) != names.end();
            const bool madeInEditor = engine::FileSystem::isFile(folder / mapFileName);
            if (builtInName) {
                maps_.push_back(map);
            } else if (madeInEditor) {
                if (read) userMaps.push_back(map);
                else Log::error("Map folder ", folder.string(), " has no readable \"Info.txt\": not listed");
            }
        }
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
    std::stable_sort(userMaps.begin(), userMaps.end(), [](const auto& a, const auto& b) { return a->created < b->created; });
    maps_.insert(maps_.end(), userMaps.begin(), userMaps.end());
    return maps_;
}

std::shared_ptr<MapInfo> MapCatalog::getCurrentMap() {
    if (currentMap) return currentMap;
    auto& maps = listMaps();
    if (maps.empty()) {
        Log::error("No map is listed: the built-in map list \"", builtInListResource, "\" names none");
        return nullptr;
    }
    currentMap = maps.front();
    return currentMap;
}

void MapCatalog::selectMap(std::shared_ptr<MapInfo> map) {
    currentMap = map;
    playedMap = std::move(map);
    if (ProfileManager* m = ProfileManager::instance) m->selectProfile(m->getCurrentProfile());
}

void MapCatalog::editMap(std::shared_ptr<MapInfo> map) {
    currentMap = std::move(map);
    host<ProfileHost>().loadScene("Editor", [] { host<ProfileHost>().showMapLoad(); });
}

std::shared_ptr<MapInfo> MapCatalog::createMapFolder(const std::string& name) {
    // The list is read before the folder exists: a first listing would find the new map on disk
    // and list it twice.
    auto& maps = listMaps();
    const std::filesystem::path data = engine::Paths::persistentDataPath();
    // Two maps made within one clock tick (a copy saved right after a create) get folders of their own.
    std::int64_t ticks = GameUtils::localTicks();
    while (engine::FileSystem::exists(data / (folderPrefix + std::to_string(ticks)))) ++ticks;
    const std::filesystem::path folder = data / (folderPrefix + std::to_string(ticks));
    if (!engine::FileSystem::createDirectories(folder / "Terrains") || !MapFile::writeEmptyMap(folder / mapFileName))
        Log::error("Cannot make the map folder ", folder.string());
    auto map = std::make_shared<MapInfo>();
    map->name = name;
    map->path = folder.string();
    map->created = MapInfo::Clock::now();
    map->uid = GameUtils::newUid();
    map->save();
    maps.push_back(map);
    return map;
}

std::shared_ptr<MapInfo> MapCatalog::userCopyOf(const MapInfo& builtIn) {
    auto copy = createMapFolder(Localization::format(Localization::translate("map_copy_name"), builtIn.name));
    if (!engine::FileSystem::isFile(copy->getFullPath() / mapFileName)) {
        auto& maps = listMaps();
        maps.erase(std::remove(maps.begin(), maps.end(), copy), maps.end());
        return nullptr;
    }
    copy->extraText = builtIn.extraText;
    copy->save();
    Log::info("The built-in map ", builtIn.name, " is saved as the user map '", copy->name, "' in ", copy->path);
    currentMap = copy;
    return copy;
}

void MapCatalog::deleteMap(const std::shared_ptr<MapInfo>& map) {
    if (!map) return;
    // Built-in maps live in the content data: the confined delete refuses them (and logs it).
    std::filesystem::path folder = map->getFullPath();
    if (!folder.empty()) engine::FileSystem::deleteRecursive(folder, engine::Paths::persistentDataPath());
    auto& maps = listMaps();
    maps.erase(std::remove(maps.begin(), maps.end(), map), maps.end());
}

std::string MapCatalog::currentMapUid() {
    auto m = playedMap ? playedMap : getCurrentMap();
    return m ? m->uid : std::string();
}

std::string MapCatalog::firstMapUid() {
    auto& maps = listMaps();
    return maps.empty() ? std::string() : maps.front()->uid;
}

std::string MapCatalog::currentMapName() {
    auto m = getCurrentMap();
    return m ? m->name : std::string();
}

void MapCatalog::startFirstMap() {
    auto& maps = listMaps();
    if (maps.empty()) {
        Log::error("No map to start on");
        return;
    }
    selectMap(maps.front());
}
