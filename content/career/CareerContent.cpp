// The career's places and screens: the cargo company sites with their loading stations, the
// transport-company depot, and the countdown before an interstitial advert.
#include <algorithm>
#include <initializer_list>

#include "career/CompanySite.h"
#include "career/LoadingStation.h"
#include "career/PlaceTrigger.h"
#include "career/TransportCompany.h"
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "content/world/WorldKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/core/Layers.h"
#include "ui/AdCountdownScreen.h"
#include "ui/map/MapScreen.h"
#include "world/objects/Variants.h"
#include "world/objects/WorldObject.h"

using namespace engine;

namespace {

GameObject* marker(GameObject* parent, const std::string& name, Vector3 position, float yaw = 0.0f) {
    GameObject* g = GameObject::createTemplate(name);
    g->transform()->setParent(parent->transform(), false);
    g->transform()->setLocalPosition(position);
    g->transform()->setLocalRotation(Quaternion::euler(0.0f, yaw, 0.0f));
    return g;
}

// A painted pad on the ground (driven over: no collider).
void pad(GameObject* parent, const char* name, Vector3 position, Vector3 size, Color c) {
    Primitives::createChild(parent->transform(), PrimitiveType::Cube, name, Primitives::colouredMaterial(c), position, size);
}

// Stacked goods that stand on a free parking slot now and then: boxes or boards, one of them shown.
// Only looked at (no collider), so a car parking there is never stopped by one.
RandomVariantPicker* goods(GameObject* station) {
    GameObject* g = marker(station, "Goods", {0, 0, 0});
    auto* picker = g->addComponent<RandomVariantPicker>();
    picker->prob = 0.35f;
    GameObject* boxes = marker(g, "Boxes", {0, 0, 0});
    for (int i = 0; i < 3; ++i)
        pad(boxes, "Box", {0, 0.6f + 1.2f * float(i), -4.0f + 4.0f * float(i)}, {2.4f, 1.2f + 1.2f * float(2 - i), 2.4f},
            Color(0.62f, 0.45f, 0.28f, 1));
    GameObject* boards = marker(g, "Boards", {0, 0, 0});
    for (int i = 0; i < 4; ++i)
        pad(boards, "Boards", {0, 0.25f + 0.5f * float(i), 0}, {2.2f, 0.45f, 9.0f - float(i)}, Color(0.8f, 0.68f, 0.45f, 1));
    picker->objects = {boxes, boards};
    g->setActive(false);  // copied onto the slots, never shown itself
    return picker;
}

// A loading station: its pad, the vehicle trigger's place and four parking slots side by side (at
// these offsets across the pad, the first under the vehicle trigger), with goods standing on one of
// them now and then.
void station(GameObject* site, const std::string& uid, Vector3 position, std::initializer_list<float> slots) {
    GameObject* g = marker(site, uid, position);
    auto* s = g->addComponent<LoadingStation>();
    s->uid = uid;
    const auto [low, high] = std::minmax(slots);
    pad(g, "Pad", {(low + high) / 2, 0.03f, 0}, {high - low + 5.0f, 0.05f, 22}, Color(0.85f, 0.62f, 0.15f, 0.6f));
    s->vehicleAreaPos = marker(g, "VehicleArea", {0, 0, 4})->transform();
    int n = 0;
    for (float x : slots) s->areasPos.emplace_back(marker(g, "Slot" + std::to_string(++n), {x, 0, 0})->transform());
    s->group = goods(g);
}

// The office of a place: walking or driving up to it and stopping opens the map on the place's panel
// with its offers.
void office(GameObject* place, Vector3 position) {
    GameObject* g = marker(place, "Office", position);
    g->setLayer(LayerMask::nameToLayer("Trigger"));
    auto* t = g->addComponent<PlaceTrigger>();
    t->size = {6, 4, 6};
    t->forPlayer = true;
    t->forVehicle = true;
    t->requireStopped = true;
    t->tutorialTrigger = "Office";
    g->addComponent<PlaceOffice>();
}

// A company site: the placed object (loaded with the map, so every site offers and takes contracts
// wherever the player is), the sign, the GPS point at its gate and its stations.
GameObject* site(const std::string& uid, const std::string& showName, std::vector<LoadType> inputs,
                 std::vector<LoadType> outputs, Color colour) {
    GameObject* g = nullptr;
    WorldObject* w = WorldKit::root(uid, g);
    w->important = true;
    auto* s = g->addComponent<CompanySite>();
    s->showName = showName;
    s->inputs = std::move(inputs);
    s->outputs = std::move(outputs);
    s->GPSPos.emplace_back(marker(g, "Gate", {0, 0, 0})->transform());
    s->vehiclePos = marker(g, "VehiclePos", {0, 0, -30})->transform();
    WorldKit::part(g, "Sign", PrimitiveType::Cube, {14, 3, 0}, {0.4f, 6, 6}, WorldKit::colour(colour), true);
    office(g, {20, 0, 8});
    // Dock 1's slots lie either side of it short of the sign, dock 2's away from dock 1.
    station(g, "Dock1", {0, 0, 0}, {0.0f, 4.5f, 9.0f, -4.5f});
    station(g, "Dock2", {-16, 0, 0}, {0.0f, -4.5f, -9.0f, -13.5f});
    return g;
}

GameObject* depot() {
    GameObject* g = nullptr;
    WorldObject* w = WorldKit::root("TransportDepot", g);
    w->important = true;
    auto* d = g->addComponent<TransportCompanyDepot>();
    d->showName = "transport_company";
    d->GPSPos.emplace_back(marker(g, "Gate", {0, 0, 0})->transform());
    d->vehiclePos = marker(g, "VehiclePos", {0, 0, -30})->transform();
    d->playerAreaPos = marker(g, "PlayerArea", {18, 0, 0})->transform();
    d->playerSpawnPos = marker(g, "PlayerSpawn", {18, 0, 6})->transform();
    d->trailerSpawnPos = marker(g, "TrailerSpawn", {-18, 0.5f, 0})->transform();
    d->vehicleSpawnPos = marker(g, "VehicleSpawn", {0, 0.5f, -20})->transform();
    d->areaPos = marker(g, "TrailerArea", {-18, 0, 0})->transform();
    pad(g, "Yard", {0, 0.02f, 0}, {50, 0.04f, 40}, Color(0.3f, 0.34f, 0.4f, 0.6f));
    WorldKit::part(g, "Office", PrimitiveType::Cube, {24, 3, 10}, {8, 6, 8}, WorldKit::colour(Color(0.2f, 0.35f, 0.6f, 1)), true);
    office(g, {32, 0, 10});
    return g;
}

GameObject* adCountdown() {
    GameObject* root = uikit::canvasTemplate("AdCountdown", 2600);
    Image* back = uikit::fullImage(root->transform(), "Screen", {0.02f, 0.02f, 0.03f, 0.92f});
    Text* text = uikit::label(back->transform(), "Time", "", 28, {700, 60});
    back->gameObject()->setActive(false);
    auto* screen = root->addComponent<AdCountdownScreen>();
    screen->screen = back->gameObject();
    screen->timeText = text;
    return root;
}

void registerPlaceable(const std::string& uid, Resources::TemplateBuilder builder) {
    Resources::registerTemplate("Editor/Final/" + uid, builder);
    Resources::registerTemplate("Editor/Objects/" + uid, builder);
}

const ContentRegistration registration([] {
    // Boards go from the sawmill to the builders' yard; cement and lime from the yard's kilns back to
    // the sawmill's building works.
    registerPlaceable("CompanySawmill", [] {
        return site("CompanySawmill", "company_sawmill", {LoadType::Cement, LoadType::Lime},
                    {LoadType::Board, LoadType::MDF}, Color(0.55f, 0.35f, 0.15f, 1));
    });
    registerPlaceable("CompanyBuildersYard", [] {
        return site("CompanyBuildersYard", "company_builders_yard", {LoadType::Board, LoadType::MDF},
                    {LoadType::Cement, LoadType::Lime}, Color(0.6f, 0.6f, 0.62f, 1));
    });
    registerPlaceable("TransportDepot", depot);
    Resources::registerTemplate(AdCountdownScreen::templatePath, adCountdown);
});

}  // namespace
