#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "tools/mapbuilder/MapLayout.h"

// Builds a playable map from a layout with the game's own map code: an editor scene shapes, paints
// and plants the terrain tiles through the terrain manager, places the layout's objects from the
// catalogue templates and saves the map through the map store; an authoring load of the saved map
// then exports the navigation graphs and bakes the ground for the final-map mode. Everything is made in a scratch folder and copied into place
// only when both steps succeeded, each file replaced whole. The same layout and seed give the same
// bytes.
class MapBuilder {
public:
    struct Options {
        // Content data folder the templates and resources come from.
        std::filesystem::path contentDir;
        // Where "map.dat" goes (and "Info.txt" when the folder has none).
        std::filesystem::path mapFolder;
        // Where the exported graphs go ("Road.bytes", "GPS.bytes", "Human.bytes").
        std::filesystem::path graphFolder;
        // Replaces the layout's seed.
        std::optional<std::uint32_t> seed;
    };

    // Statistics of the last build, for the log and the tests.
    struct Result {
        bool ok = false;
        int tiles = 0;
        int objects = 0;
        int skipped = 0;
        int trees = 0;
        // The authoring load's bake for the final-map mode: the cells it lists and the merged,
        // not flat tiles that show them.
        int bakedCells = 0;
        int bakedTiles = 0;
        // The roads laid and their length (metres); the nodes and links (counted from each end) of
        // the exported Road, GPS and Human graphs, in that order.
        int roads = 0;
        float roadLength = 0.0f;
        // The steepest grade left on a road once the ground under it is settled (rise over run).
        float steepestGrade = 0.0f;
        std::vector<int> graphNodes, graphLinks;
    };

    // Runs both steps in runtimes of its own: no engine runtime may be running when it is called.
    static Result build(const MapLayout& layout, const Options& options);
    // The prefix of a build's scratch folder in the temporary directory ("<prefix><pid>-<n>").
    static constexpr const char* scratchPrefix = "openhaul-mapbuilder-";
    // Removes the scratch folders in `tempDir` of builds whose process has ended (a killed build
    // leaves its own behind); returns how many.
    static int removeStaleScratch(const std::filesystem::path& tempDir);

    // The ground layers of the built-in terrain, in splat order.
    static constexpr const char* groundLayers[] = {"Grass", "Rock", "Dirt", "Sand", "Gravel"};
};
