#pragma once
#include <memory>
#include <string>
#include <vector>

#include "world/mapfile/MapInfo.h"

// The maps the game knows: the built-in ones named by the text resource "Maps/Maps" (comma-separated
// names) and the ones made in the editor, each in a folder "Map " + suffix of the persistent data
// folder with its "Info.txt" (a map made in the editor also holds its "map.dat", which is how a later
// run tells it from a built-in map's folder). Knows the current map, and creates, deletes, selects
// and opens maps for editing. One instance, made on first use; frame thread only.
class MapCatalog {
public:
    static constexpr const char* builtInListResource = "Maps/Maps";
    static constexpr const char* folderPrefix = "Map ";
    static constexpr const char* mapFileName = "map.dat";

    static MapCatalog& getInstance();
    // A fresh catalogue (tests).
    static void resetForTesting();

    // Built on the first call, then the same list: the built-in maps in their list's order, then
    // the maps made in the editor, oldest first.
    std::vector<std::shared_ptr<MapInfo>>& listMaps();
    // The selected map; when none, the first listed map becomes current. Null (logged) when no map
    // is listed at all.
    std::shared_ptr<MapInfo> getCurrentMap();
    // The uid of the map the career plays on (the profile is stamped with it): the map last chosen
    // to play, not one that is only being edited; else the current map. The current map's name, and
    // the uid of the first listed map; empty without maps.
    std::string currentMapUid();
    std::string currentMapName();
    std::string firstMapUid();
    // The map list's answer to "show the map list": the first map becomes current (an empty
    // catalogue is logged and starts nothing).
    void startFirstMap();
    // Makes the map current and selects the current profile again (which may load the game).
    void selectMap(std::shared_ptr<MapInfo> map);
    // Makes the map current without touching the profile (tools, tests).
    void setCurrentMap(std::shared_ptr<MapInfo> map) {
        currentMap = map;
        playedMap = std::move(map);
    }
    // Makes the map current and opens the editor scene, then the map-loading screen; the career
    // stays on the map it plays on.
    void editMap(std::shared_ptr<MapInfo> map);
    // A new map made in the editor: folder "Map " + clock ticks with "Terrains" and an empty
    // "map.dat"; the name goes only into "Info.txt".
    std::shared_ptr<MapInfo> createMapFolder(const std::string& name);
    // A built-in map is never written into the content: the editor saves it as a new user map,
    // named after it (translation "map_copy_name"), which becomes current. Null when the folder
    // cannot be made.
    std::shared_ptr<MapInfo> userCopyOf(const MapInfo& builtIn);
    // Deletes the map's folder (only ever inside the persistent data folder) and unlists the map.
    void deleteMap(const std::shared_ptr<MapInfo>& map);
    // The names of the built-in list, trimmed.
    static std::vector<std::string> builtInNames();

    std::shared_ptr<MapInfo> currentMap;
    // The map last chosen to play (none until one is).
    std::shared_ptr<MapInfo> playedMap;

private:
    bool listed_ = false;
    std::vector<std::shared_ptr<MapInfo>> maps_;
};
