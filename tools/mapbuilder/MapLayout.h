#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"

// What the built-in map is made of, read from a layout file (content/data/World/*.json): the tile
// range, the ground's hills and flat areas, the forests and the placed objects. All positions are map
// metres (x, z); heights are metres above the terrain's floor.
struct MapLayout {
    struct Hill {
        float wavelength = 500.0f;
        float amplitude = 10.0f;
    };
    // A level rectangle (centre, full size) at `height`, blended into the hills over `blend` metres
    // and painted with the ground layer named `layer`.
    struct Flat {
        std::string name;
        engine::Vector2 centre, size;
        float height = 0.0f;
        float blend = 50.0f;
        std::string layer;
    };
    struct Forest {
        engine::Vector2 centre;
        float radius = 100.0f;
        float density = 0.01f;           // trees per tree cell (about 2 m square) at the centre
        std::map<std::string, float> kinds;  // tree kind name -> share
    };
    struct Object {
        std::string id, uid;
        engine::Vector2 pos;
        float yaw = 0.0f;
    };

    std::string uid, name, created;
    std::uint32_t seed = 1;
    engine::Vector2Int tilesFrom, tilesTo;
    float base = 0.0f;
    std::vector<Hill> hills;
    float rockSlope = 0.5f;  // rise over run above which the ground is rock
    float sandBelow = 0.0f;
    float dirtPatches = 0.0f;
    std::vector<Flat> flats;
    std::vector<Forest> forests;
    float treeClearance = 20.0f;
    // Every placed object, rows and scatters already expanded (ids unique).
    std::vector<Object> objects;
    // A chain of roads through road pieces, each named "object id/piece uid": one road between each
    // two neighbours. Free road nodes inside a chain are turned to fit it by the builder.
    struct RoadChain {
        std::vector<std::pair<std::string, std::string>> pieces;
    };
    std::vector<RoadChain> roads;

    // Parses the layout text; on a malformed file the error says what and nothing is returned.
    static std::optional<MapLayout> parse(std::string_view text, std::string& error);

    // The ground height at a map point: hills from seeded noise, levelled inside the flats.
    float heightAt(float x, float z) const;
    // The flat area a point lies in (blend margin excluded), null outside every flat.
    const Flat* flatAt(float x, float z) const;
    // How much of the flats' pull acts at the point (1 inside a flat, 0 beyond every blend margin).
    float flatWeight(float x, float z) const;

private:
    float hillsAt(float x, float z) const;
};
