/*
 * Turns the JSON records named by setsData and areasData into template objects: vehicle sets that
 * carry catalogue data, and garage, parking and loading areas put together from coloured slabs,
 * marker children and trigger boxes. The registration object at the end runs registerTemplates,
 * which only stores builders under resource paths; a record is loaded when a builder runs. The
 * JSON helpers throw on bad data, and buildSet, buildArea and the loading area builders catch
 * that, log it and return null. The service area needs no record, as its measures are constants.
 */
#include "content/fleet/FleetContent.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "career/LoadType.h"
#include "content/ContentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/DataRecord.h"
#include "engine/resources/Resources.h"
#include "vehicles/areas/ParkingArea.h"
#include "vehicles/fleet/GarageArea.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/VehicleConfigText.h"
#include "ui/workshop/VehicleServiceArea.h"
#include "world/objects/WorldObject.h"

using namespace engine;
using nlohmann::json;

namespace {

// The pointer leads into the loaded DataRecord, not to a copy, so callers use it within one build
// and copy out what they keep. Null has already been logged here, and callers just return it.
const json* record(const char* path) {
    auto* r = Resources::load<DataRecord>(path);
    if (!r) {
        Log::error("Fleet data '", path, "' is missing");
        return nullptr;
    }
    return &r->json();
}

// Throws when the key is absent, when the value is not an array of exactly three, or when an
// element is not a number. The catch in buildArea turns that into a log line.
Vector3 vec3(const json& j, const char* key) {
    const json& a = j.at(key);
    if (!a.is_array() || a.size() != 3) throw std::runtime_error(std::string("'") + key + "' needs three numbers");
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

// The colour is optional and falls back to gray, but one that is present and cannot be parsed
// throws instead of falling back.
Color color(const json& j) {
    Color c = Color::gray();
    if (j.contains("color") && !VehicleConfigText::parseHtmlColor(j.at("color").get<std::string>(), c))
        throw std::runtime_error("bad colour");
    return c;
}

// The match is exact, including case. "None" is a valid name, so an unknown one throws and does
// not quietly become None.
CargoAreaType areaType(const std::string& name) {
    static const std::pair<const char*, CargoAreaType> types[] = {{"None", CargoAreaType::None},
                                                                  {"Bus", CargoAreaType::Bus},
                                                                  {"Truck", CargoAreaType::Truck},
                                                                  {"Trailer", CargoAreaType::Trailer},
                                                                  {"TrailerLong", CargoAreaType::TrailerLong}};
    for (auto& [n, t] : types)
        if (name == n) return t;
    throw std::runtime_error("unknown area type '" + name + "'");
}

// The position is local to the parent; left out, the child sits at the parent's origin.
GameObject* child(GameObject* parent, const char* name, Vector3 position = {}) {
    GameObject* g = GameObject::createTemplate(name);
    g->transform()->setParent(parent->transform(), false);
    g->transform()->setLocalPosition(position);
    return g;
}

// A flat coloured slab lying on the ground (no collider: the areas are driven over).
GameObject* slab(GameObject* parent, const char* name, Vector3 position, Vector3 scale, Color c) {
    return Primitives::createChild(parent->transform(), PrimitiveType::Cube, name, Primitives::colouredMaterial(c), position, scale);
}

GameObject* worldRoot(std::string_view uid) {
    GameObject* g = GameObject::createTemplate(std::string(uid));
    g->addComponent<WorldObject>()->uid = std::string(uid);
    return g;
}

// A placed area (a world object of the map), or a loading station's area ("Areas/" + type).
GameObject* buildParking(std::string_view uid, const json& a, bool placed = true) {
    // A loading station's area gets no WorldObject, so it does not count as an object of the map;
    // the uid is then just the root's name.
    GameObject* g = placed ? worldRoot(uid) : GameObject::createTemplate(std::string(uid));
    const json& size = a.at("size");
    // Width runs along x and length along z. A size of [4, 20] gives a box 4 wide and 20 long,
    // with the front stripe at z = 10 and the back one at z = -10.
    float width = size.at(0).get<float>(), length = size.at(1).get<float>();
    Color c = color(a);
    auto* area = g->addComponent<ParkingArea>();
    area->type = areaType(a.at("type").get<std::string>());
    GameObject* boxObject = child(g, "Box");
    auto* box = boxObject->addComponent<BoxCollider>();
    box->setIsTrigger(true);
    // Only the footprint comes from the data. The height is fixed, and so large that a vehicle's
    // own height hardly matters to the overlap.
    box->setSize({width, 100.0f, length});
    boxObject->setLayer(LayerMask::nameToLayer("Trigger"));
    area->box = box;
    // The slabs overlap but no two tops share a height, which would make them flicker: the ground
    // ends at 0.04, the stripes at 0.05 + 0.03 = 0.08 and the arrow at 0.06 + 0.03 = 0.09. The
    // ground takes the area's colour at half opacity, the stripes take it as it is.
    slab(g, "Ground", {0, 0.02f, 0}, {width, 0.04f, length}, Color(c.r, c.g, c.b, 0.5f));
    area->front = slab(g, "Front", {0, 0.05f, length / 2}, {width, 0.06f, 0.3f}, c);
    area->back = slab(g, "Back", {0, 0.05f, -length / 2}, {width, 0.06f, 0.3f}, c);
    area->arrow = slab(g, "Arrow", {0, 0.06f, 0}, {0.6f, 0.06f, area->arrowSize}, Color::white());
    return g;
}

// The garage has its own entry in the record and no uid there, so the uid is fixed here. Its spots
// are child transforms, so they move and turn with the garage wherever it is placed. A missing
// size or position throws to buildArea.
GameObject* buildGarage(const json& a) {
    GameObject* g = worldRoot("GarageArea");
    auto* garage = g->addComponent<GarageArea>();
    const json& size = a.at("size");
    slab(g, "Floor", {0, 0.02f, 0}, {size.at(0).get<float>(), 0.04f, size.at(1).get<float>()}, color(a));
    garage->center = child(g, "Center")->transform();
    garage->vehicleCenter = child(g, "VehicleCenter", vec3(a, "vehicleCenter"))->transform();
    garage->trailerCenter = child(g, "TrailerCenter", vec3(a, "trailerCenter"))->transform();
    garage->playerAreaPos = child(g, "PlayerAreaPos", vec3(a, "playerAreaPos"))->transform();
    // On the map: the GPS and fast travel lead to the vehicle spot.
    garage->GPSPos.emplace_back(garage->vehicleCenter.get());
    garage->vehiclePos = garage->vehicleCenter;
    return g;
}

// The workshop's entrance: a painted bay with a sign; stopping on it in an owned vehicle opens the
// workshop, and leaving puts the vehicle back at the bay's exit.
GameObject* buildServiceArea() {
    GameObject* g = worldRoot("ServiceArea");
    slab(g, "Bay", {0, 0.02f, 0}, {8, 0.04f, 14}, Color(0.18f, 0.32f, 0.55f, 1));
    GameObject* sign = slab(g, "Sign", {5.5f, 2.5f, 0}, {0.3f, 5, 3}, Color(0.9f, 0.75f, 0.2f, 1));
    // A slab has no collider, so the sign gets its own and is solid. At x = 5.5 it stands outside
    // the bay, whose edge is at 4.
    sign->addComponent<BoxCollider>();
    auto* area = g->addComponent<VehicleServiceArea>();
    // The trigger (5 m high) reaches a metre below the bay: a vehicle whose origin sits on the
    // ground stood just under a trigger that started at the bay, and the workshop never opened.
    area->center = child(g, "Center", {0, 1.5f, 0})->transform();
    // The bay ends at z = 7, half of its 14, so the exit point lies 5 beyond it.
    area->exit = child(g, "Exit", {0, 0.5f, 12})->transform();
    return g;
}

}  // namespace

namespace FleetContent {

// The first entry with the id wins. Entries are read in order, so one without an "id" ahead of the
// wanted one throws and ends the search.
GameObject* buildSet(std::string_view id) {
    const json* data = record(setsData);
    if (!data) return nullptr;
    try {
        for (const json& s : data->at("sets")) {
            if (s.at("id").get<std::string>() != id) continue;
            GameObject* g = GameObject::createTemplate(std::string(id));
            auto* set = g->addComponent<VehicleSet>();
            set->id = std::string(id);
            // Optional fields take the default given here when the key is absent; a value of the
            // wrong JSON type still throws.
            std::string type = s.value("type", "Vehicle");
            if (type == "Vehicle") set->type = VehicleSetType::Vehicle;
            else if (type == "Trailer") set->type = VehicleSetType::Trailer;
            else throw std::runtime_error("unknown set type '" + type + "'");
            // Unlike the fields around it, "names" is required.
            set->names = s.at("names").get<std::vector<std::string>>();
            set->uvGroup = s.value("uvGroup", "");
            set->minLevel = s.value("minLevel", 0);
            set->value = s.value("value", 0);
            set->brandName = s.value("brandName", "");
            set->modelName = s.value("modelName", "");
            set->hp = s.value("hp", 0);
            set->speeds = s.value("speeds", 0);
            // An absent list counts as empty. One unknown load name rejects the whole set, so a
            // misspelling shows up in the log and not as a load that silently never fits.
            for (const json& l : s.value("compatibleLoads", json::array())) {
                auto load = parseLoadType(l.get<std::string>());
                if (!load) throw std::runtime_error("unknown load type '" + l.get<std::string>() + "'");
                set->compatibleLoads.push_back(*load);
            }
            set->maxBulk = s.value("maxBulk", 0.0f);
            set->maxWeight = s.value("maxWeight", 0.0f);
            set->icon = s.value("icon", "");
            return g;
        }
        Log::error("No vehicle set '", id, "' in ", setsData);
    } catch (const std::exception& e) {
        Log::error("Invalid fleet data '", setsData, "': ", e.what());
    }
    return nullptr;
}

// The garage is found under its own key, before the list is searched; the other areas are matched
// by their uid.
GameObject* buildArea(std::string_view uid) {
    const json* data = record(areasData);
    if (!data) return nullptr;
    try {
        if (uid == "GarageArea") return buildGarage(data->at("garage"));
        for (const json& a : data->at("areas"))
            if (a.at("uid").get<std::string>() == uid) return buildParking(uid, a);
        Log::error("No area '", uid, "' in ", areasData);
    } catch (const std::exception& e) {
        Log::error("Invalid fleet data '", areasData, "': ", e.what());
    }
    return nullptr;
}

void registerTemplates() {
    // The builders capture plain pointers, which works because the ids are string literals and
    // live as long as the program.
    for (const char* id : builtInSets)
        Resources::registerTemplate(std::string("Vehicles/") + id, [id] { return buildSet(id); });
    // Both paths share one builder, so the object under "Editor/Objects/" and the one under
    // "Editor/Final/" are built alike.
    for (const char* uid : {"GarageArea", "ParkingArea", "LoadingArea"}) {
        Resources::registerTemplate(std::string("Editor/Final/") + uid, [uid] { return buildArea(uid); });
        Resources::registerTemplate(std::string("Editor/Objects/") + uid, [uid] { return buildArea(uid); });
    }
    // The areas a loading station asks each unit to park in, by the unit's cargo area type.
    for (const char* type : {"Bus", "Truck", "Trailer", "TrailerLong"})
        Resources::registerTemplate(std::string("Areas/") + type, [type]() -> GameObject* {
            const json* data = record(areasData);
            if (!data) return nullptr;
            try {
                for (const json& a : data->at("areas"))
                    if (a.at("uid").get<std::string>() == "LoadingArea") {
                        // The record is shared, so the type is replaced in a copy. "Truck", for
                        // example, gives an area with the size and colour of LoadingArea that asks
                        // for a Truck unit, whatever type the entry itself names.
                        json area = a;
                        area["type"] = type;
                        return buildParking(type, area, false);
                    }
            } catch (const std::exception& e) {
                Log::error("Invalid fleet data '", areasData, "': ", e.what());
            }
            return nullptr;
        });
    Resources::registerTemplate("Editor/Final/ServiceArea", buildServiceArea);
    Resources::registerTemplate("Editor/Objects/ServiceArea", buildServiceArea);
}

}  // namespace FleetContent

namespace {
// Runs during static initialisation, which is why registerTemplates must not read a record itself.
const ContentRegistration registration([] { FleetContent::registerTemplates(); });
}  // namespace
