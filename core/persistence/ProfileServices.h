#pragma once
#include <functional>
#include <string>

// What the profile code asks of parts of the game that come later: the map catalogue, the loading,
// map-load, message-dialog, map-list and save-indicator screens and the cloud save. Each call starts
// as a plain stand-in (the player says yes, scenes load directly, one built-in map); the part that
// owns the real thing assigns its own when it starts. Frame thread only.
struct ProfileServices {
    // Map catalogue: uid of the current map, uid of its first map, how many maps it holds, and the
    // current map's name (the scene of a prebuilt map).
    std::function<std::string()> currentMapUid;
    std::function<std::string()> firstMapUid;
    std::function<int()> mapCount;
    std::function<std::string()> currentMapName;
    // Map list screen: makes the first map current, which selects the current profile again.
    std::function<void()> showMapList;
    // Loading screen: loads the scene and then calls back.
    std::function<void(const std::string& scene, std::function<void()> completed)> loadScene;
    // Map-load screen: loads the current map into the game scene.
    std::function<void()> showMapLoad;
    // Message dialog: a yes/no question; returns at once, the answer runs one of the actions.
    std::function<void(const std::string& text, std::function<void()> yes, std::function<void()> no)> askYesNo;
    // Save indicator: plays its animation when it exists.
    std::function<void()> playSaveIndicator;
    // Cloud save: uploads the current profile as the saved-game snapshot.
    std::function<void()> uploadToCloud;
    // The application's loadFinal flag: maps are prebuilt scenes named after the map.
    std::function<bool()> loadFinal;

    // The uid the stand-in catalogue gives its one map.
    static constexpr const char* builtInMapUid = "BuiltInMap";

    static ProfileServices& get();
    // Everything back to the stand-ins.
    static void reset();
    static ProfileServices standIns();
};
