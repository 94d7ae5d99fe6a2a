#include "content/ObjectCatalogue.h"

#include "content/ContentRegistration.h"

#include <string>

#include "content/world/WorldContent.h"
#include "content/world/WorldKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "world/objects/WorldObject.h"

using namespace engine;

namespace {
// The plain block building of the first maps; kept so that their records still find their kind.
GameObject* building() {
    GameObject* g = nullptr;
    WorldKit::root("Building", g);
    WorldKit::part(g, "Walls", PrimitiveType::Cube, {0, 3, 0}, {10, 6, 12}, WorldKit::material("Plaster"), true);
    WorldKit::part(g, "Roof", PrimitiveType::Cube, {0, 6.25f, 0}, {10.6f, 0.5f, 12.6f}, WorldKit::material("RoofTiles"),
                   false);
    return g;
}

// Where the player appears; loaded with the map, not streamed.
GameObject* playerStart() {
    GameObject* g = nullptr;
    WorldObject* w = WorldKit::root("PlayerStart", g);
    w->type = WorldObjectType::PlayerStart;
    w->important = true;
    return g;
}

// Where the player's first vehicle stands; loaded with the map as well.
GameObject* vehicleStart() {
    GameObject* g = nullptr;
    WorldObject* w = WorldKit::root("VehicleStart", g);
    w->type = WorldObjectType::VehicleStart;
    w->important = true;
    return g;
}

void registerPlaceable(const std::string& name, const Resources::TemplateBuilder& builder) {
    Resources::registerTemplate("Editor/Final/" + name, builder);
    Resources::registerTemplate("Editor/Objects/" + name, builder);
}
}  // namespace

void registerObjectCatalogue() {
    registerPlaceable("Building", building);
    registerPlaceable("PlayerStart", playerStart);
    registerPlaceable("VehicleStart", vehicleStart);
    for (const auto* list : {&WorldContent::buildings(), &WorldContent::props(), &WorldContent::trees(),
                             &WorldContent::ambience()})
        for (const WorldContent::Placeable& p : *list) registerPlaceable(p.uid, p.build);
}

static const ContentRegistration objectCatalogue(registerObjectCatalogue);
