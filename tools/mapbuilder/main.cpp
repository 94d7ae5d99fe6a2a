// The built-in map builder: makes a map folder and its graphs from a layout file.
//   openhaul_mapbuilder --layout FILE --content DIR --map DIR --graphs DIR [--seed N] [--verbose]
// It runs in every build, so only warnings, errors and its closing line are shown unless asked.
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "tools/mapbuilder/CareerPlaces.h"
#include "tools/mapbuilder/MapBuilder.h"

// Exit codes: 2 for a bad command line, 1 when the layout cannot be read or parsed or the build
// fails, 0 on success.
int main(int argc, char** argv) {
    std::filesystem::path layoutFile;
    MapBuilder::Options options;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        // Handled before the value check below because it is the one option without a value; it
        // may therefore come last.
        if (key == "--verbose") {
            verbose = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::cerr << "Option " << key << " needs a value\n";
            return 2;
        }
        // The next argument is taken as the value whatever it looks like, and a repeated option
        // keeps its last value.
        std::string value = argv[++i];
        if (key == "--layout") layoutFile = value;
        else if (key == "--content") options.contentDir = value;
        else if (key == "--map") options.mapFolder = value;
        else if (key == "--graphs") options.graphFolder = value;
        else if (key == "--seed") options.seed = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else {
            std::cerr << "Unknown option " << key << "\n";
            return 2;
        }
    }
    // The seed is the only setting that may be left out; without it the layout's own seed stands.
    if (layoutFile.empty() || options.contentDir.empty() || options.mapFolder.empty() || options.graphFolder.empty()) {
        std::cerr << "usage: openhaul_mapbuilder --layout FILE --content DIR --map DIR --graphs DIR [--seed N]\n";
        return 2;
    }
    // Set before the first log call, so the threshold covers the whole run. The command line
    // errors above go straight to stderr and do not depend on it.
    if (!verbose) engine::Log::setMinimumEchoLevel(engine::LogLevel::Warning);
    auto text = engine::FileSystem::readAllText(layoutFile);
    if (!text) {
        engine::Log::error("Map builder: cannot read ", layoutFile.string());
        return 1;
    }
    std::string error;
    // Scatter positions are drawn in here from the layout's own seed, before build receives the
    // --seed value.
    auto layout = MapLayout::parse(*text, error);
    if (!layout) {
        engine::Log::error("Map builder: ", layoutFile.string(), ": ", error);
        return 1;
    }
    // Runs after parse's checks and before build, which gets the layout as this call leaves it.
    addCareerPlaces(*layout);
    MapBuilder::Result result = MapBuilder::build(*layout, options);
    // Written to stdout rather than the log, so the summary shows without --verbose. The graph
    // vectors start out empty and are filled in the order Road, GPS, Human; the size checks print
    // 0 for an entry that is absent.
    if (result.ok)
        std::cout << "Map " << layout->name << ": " << result.tiles << " tiles, " << result.objects << " objects ("
                  << result.skipped << " skipped), " << result.trees << " trees; final-map bake: " << result.bakedTiles
                  << " merged tiles for " << result.bakedCells << " cells; " << result.roads << " roads ("
                  << int(result.roadLength) << " m); graph nodes/links Road " << (result.graphNodes.size() > 0 ? result.graphNodes[0] : 0) << "/"
                  << (result.graphLinks.size() > 0 ? result.graphLinks[0] : 0) << ", GPS " << (result.graphNodes.size() > 1 ? result.graphNodes[1] : 0)
                  << "/" << (result.graphLinks.size() > 1 ? result.graphLinks[1] : 0) << ", Human "
                  << (result.graphNodes.size() > 2 ? result.graphNodes[2] : 0) << "/" << (result.graphLinks.size() > 2 ? result.graphLinks[2] : 0)
                  << "\n";
    return result.ok ? 0 : 1;
}
