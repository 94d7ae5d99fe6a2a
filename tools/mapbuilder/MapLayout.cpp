/*
 * Turns layout JSON into a MapLayout and answers ground queries on it. Parsing leans on order:
 * rows and scatters are expanded into the object list, the ids are then checked for uniqueness,
 * and road chains are resolved against that id set. The height queries keep no state, so a height
 * follows from the point, seed, base, hills and flats alone: noise is summed first, then pulled
 * towards the flats.
 */
#include "tools/mapbuilder/MapLayout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Perlin.h"
#include "engine/math/Random.h"
#include "world/mapfile/MapInfo.h"

using nlohmann::json;
using engine::Vector2;

namespace {
// The second number is the map's z, held in the vector's y. A missing element throws, which parse
// turns into its error.
Vector2 vec2(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

// A row's or scatter's count; a slip of the keyboard must not ask for millions of objects.
int count(const json& j) {
    const int n = j.at("count").get<int>();
    if (n < 0 || n > 10000) throw std::runtime_error("count " + std::to_string(n) + " is not between 0 and 10000");
    return n;
}

// Distance from a point outside a rectangle to it (0 inside).
float outside(const MapLayout::Flat& f, float x, float z) {
    // Overshoot past the half size on each axis, so corners measure diagonally: for a 100 x 100
    // flat at the origin, the point (80, 90) gives 30 and 40, hence 50.
    float dx = std::max(0.0f, std::fabs(x - f.centre.x) - f.size.x * 0.5f);
    float dz = std::max(0.0f, std::fabs(z - f.centre.y) - f.size.y * 0.5f);
    return std::sqrt(dx * dx + dz * dz);
}

// Smoothstep: its slope is zero at 0 and 1, so a blend margin meets both the flat and the hills
// without a crease.
float smooth(float t) {
    t = engine::Mathf::clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

// Fields read with at() are required and throw when absent; those read with value() fall back to a
// default. `error` is written only on failure.
std::optional<MapLayout> MapLayout::parse(std::string_view text, std::string& error) {
    try {
        json j = json::parse(text);
        MapLayout l;
        l.uid = j.at("uid").get<std::string>();
        l.name = j.at("name").get<std::string>();
        l.created = j.value("created", std::string("2024-01-01 00:00:00"));
        if (!MapInfo::parseDate(l.created)) throw std::runtime_error("'" + l.created + "' is not a date");
        l.seed = j.value("seed", 1u);
        l.tilesFrom = {j.at("tiles").at("from").at(0).get<int>(), j.at("tiles").at("from").at(1).get<int>()};
        l.tilesTo = {j.at("tiles").at("to").at(0).get<int>(), j.at("tiles").at("to").at(1).get<int>()};
        // Both ends belong to the range, so a difference of 63 is 64 tiles and equal ends give one
        // tile.
        if (l.tilesTo.x < l.tilesFrom.x || l.tilesTo.y < l.tilesFrom.y || l.tilesTo.x - l.tilesFrom.x > 63 ||
            l.tilesTo.y - l.tilesFrom.y > 63)
            throw std::runtime_error("the tile range is empty or larger than 64 x 64");
        const json& g = j.at("ground");
        l.base = g.value("base", 0.0f);
        // The wavelength is kept at 1 or more because hillsAt divides by it.
        for (const json& h : g.value("hills", json::array()))
            l.hills.push_back({std::max(1.0f, h.at("wavelength").get<float>()), h.at("amplitude").get<float>()});
        l.rockSlope = g.value("rockSlope", 0.5f);
        l.sandBelow = g.value("sandBelow", 0.0f);
        l.dirtPatches = g.value("dirtPatches", 0.0f);
        // The blend is kept at 1 or more because the weight calculations divide by it.
        for (const json& f : j.value("flats", json::array()))
            l.flats.push_back({f.value("name", std::string()), vec2(f.at("centre")), vec2(f.at("size")),
                               f.at("height").get<float>(), std::max(1.0f, f.value("blend", 50.0f)),
                               f.value("layer", std::string())});
        for (const json& f : j.value("forests", json::array())) {
            Forest forest{vec2(f.at("centre")), f.at("radius").get<float>(), f.at("density").get<float>(), {}};
            for (auto& [kind, share] : f.at("kinds").items()) forest.kinds[kind] = share.get<float>();
            l.forests.push_back(std::move(forest));
        }
        l.treeClearance = j.value("treeClearance", 20.0f);
        for (const json& o : j.value("objects", json::array()))
            l.objects.push_back({o.at("id").get<std::string>(), o.at("uid").get<std::string>(), vec2(o.at("pos")),
                                 o.value("yaw", 0.0f)});
        // Evenly spaced rows, both ends included.
        for (const json& r : j.value("rows", json::array())) {
            // A row with count 0 still places one object, at its `from` end.
            const int n = std::max(1, count(r));
            const Vector2 a = vec2(r.at("from")), b = vec2(r.at("to"));
            for (int i = 0; i < n; ++i) {
                // A single object would otherwise divide zero by zero. Five objects get t = 0,
                // 0.25, 0.5, 0.75 and 1.
                float t = n == 1 ? 0.0f : float(i) / float(n - 1);
                l.objects.push_back({r.at("prefix").get<std::string>() + std::to_string(i + 1), r.at("uid").get<std::string>(),
                                     Vector2::lerp(a, b, t), r.value("yaw", 0.0f)});
            }
        }
        // Scatters: seeded positions and headings inside a rectangle.
        engine::Random::State rnd(l.seed ^ 0x5eed5u);
        // All scatters draw from one generator in file order, three numbers per object (x, z,
        // heading), so changing one scatter's count moves the objects of those after it.
        for (const json& s : j.value("scatter", json::array())) {
            const Vector2 c = vec2(s.at("centre")), size = vec2(s.at("size"));
            const int n = count(s);
            for (int i = 0; i < n; ++i) {
                Vector2 p{c.x + rnd.range(-0.5f, 0.5f) * size.x, c.y + rnd.range(-0.5f, 0.5f) * size.y};
                l.objects.push_back({s.at("prefix").get<std::string>() + std::to_string(i + 1), s.at("uid").get<std::string>(), p,
                                     rnd.range(0.0f, 360.0f)});
            }
        }
        // Numbering restarts at 1 for each row and scatter, so two that share a prefix collide
        // here and fail the parse.
        std::set<std::string> ids;
        for (const Object& o : l.objects)
            if (o.id.empty() || !ids.insert(o.id).second) throw std::runtime_error("object id '" + o.id + "' is empty or used twice");
        for (const json& r : j.value("roads", json::array())) {
            RoadChain chain;
            for (const json& p : r.at("chain")) {
                const std::string name = p.get<std::string>();
                // Splits at the first slash: "yard/gate/2" means object "yard", piece "gate/2".
                // Only the object is checked here, not the piece.
                const auto slash = name.find('/');
                if (slash == std::string::npos || !ids.count(name.substr(0, slash)))
                    throw std::runtime_error("road piece '" + name + "' names no placed object");
                chain.pieces.emplace_back(name.substr(0, slash), name.substr(slash + 1));
            }
            if (chain.pieces.size() < 2) throw std::runtime_error("a road chain needs two pieces");
            l.roads.push_back(std::move(chain));
        }
        return l;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

// The seed is split into two remainders below 9973, which keeps the noise offsets small enough for
// float to hold their fractions.
float MapLayout::hillsAt(float x, float z) const {
    float h = base;
    // Each octave samples the noise at its own seeded offset, so the seed reshapes every scale.
    const float ox = float(seed % 9973u) * 1.37f, oz = float((seed / 9973u) % 9973u) * 1.91f + 17.0f;
    for (std::size_t i = 0; i < hills.size(); ++i) {
        const Hill& hill = hills[i];
        float n = engine::Perlin::noise(x / hill.wavelength + ox + float(i) * 31.7f, z / hill.wavelength + oz + float(i) * 12.3f);
        // Noise of 0.5 leaves the height alone; 0.75 with amplitude 10 adds 5 m.
        h += (n - 0.5f) * 2.0f * hill.amplitude;
    }
    return h;
}

// Edges count as inside, and the first flat listed wins an overlap. The pointer refers into
// `flats`, so it lasts only while that vector is unchanged.
const MapLayout::Flat* MapLayout::flatAt(float x, float z) const {
    for (const Flat& f : flats)
        if (outside(f, x, z) <= 0.0f) return &f;
    return nullptr;
}

float MapLayout::flatWeight(float x, float z) const {
    float w = 0.0f;
    // The strongest pull is taken, not the sum, so overlapping margins stay within 0 to 1. With a
    // blend of 50, a point 25 m out weighs 0.5.
    for (const Flat& f : flats) w = std::max(w, smooth(1.0f - outside(f, x, z) / f.blend));
    return w;
}

float MapLayout::heightAt(float x, float z) const {
    float h = hillsAt(x, z);
    // Nearest-first: each flat pulls the ground towards its level by its own weight.
    for (const Flat& f : flats) {
        // Flats act in file order, each on the height left by the one before. Inside a flat the
        // weight is 1 and replaces that height entirely; at 0.5, ground at 20 m and a flat at 10 m
        // give 15 m.
        float w = smooth(1.0f - outside(f, x, z) / f.blend);
        if (w > 0.0f) h = h + (f.height - h) * w;
    }
    // Deep hill troughs are cut off at the terrain's floor.
    return std::max(0.0f, h);
}
