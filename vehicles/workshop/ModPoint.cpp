/*
 * Gives a mod point its world button, carries selection to the workshop host and passes bulk
 * operations on to the point's mods. ModPoint::start makes sure a ModPointButtons child exists;
 * that child's own start finds the point through its parent and instantiates the button for the
 * point's type. Selecting then moves the camera and raises the state flag, and deselecting undoes
 * both. The mods are looked up on each call, so no list of them has to be kept up to date.
 */
#include "vehicles/workshop/ModPoint.h"

#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/resources/Resources.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "vehicles/workshop/VehicleMod.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/workshop/WorkshopHost.h"

using engine::GameObject;
using engine::Vector3;

const char* modPointTypeName(ModPointType type) {
    switch (type) {
        case ModPointType::Body: return "Body";
        case ModPointType::Wheel: return "Wheel";
        case ModPointType::Others: return "Others";
        case ModPointType::Suspension: return "Suspension";
        case ModPointType::Chassi: return "Chassi";
        case ModPointType::Exhaust: return "Exhaust";
        case ModPointType::Lantern: return "Lantern";
        case ModPointType::Window: return "Window";
        case ModPointType::None: break;
    }
    // None and values outside the enumerators end here.
    return "None";
}

void ModPoint::start() {
    // Buttons already placed under the point keep their own offset and tolerance; a default child
    // is made only when there are none.
    for (auto* child : transform()->children())
        if (child->gameObject()->getComponent<ModPointButtons>()) return;
    GameObject* o = GameObject::create("ModPoint");
    // The parent link is what ModPointButtons::start uses to find the point.
    o->transform()->setParent(transform(), false);
    auto* b = o->addComponent<ModPointButtons>();
    b->raycastTolerance = raycastTolerance;
    b->viewOffset = viewOffset;
}

std::vector<VehicleMod*> ModPoint::mods() const { return getComponents<VehicleMod>(); }

void ModPoint::select(ModPointButtons* buttons) {
    host<WorkshopHost>().pointSelected(this);
    focusCamera(buttons);
    setSelectState(true);
}

void ModPoint::focusCamera(const ModPointButtons* buttons) {
    if (!view) return;
    // The buttons' offset, not the point's: a point may carry several buttons looking from apart.
    Vector3 offset = buttons ? buttons->viewOffset : viewOffset;
    engine::Transform* t = transform();
    Vector3 target = t->position();
    // An offset of (0, 0, 2) puts the camera two units along the point's forward axis, looking
    // back at the point.
    Vector3 camera = target + t->right() * offset.x + t->up() * offset.y + t->forward() * offset.z;
    host<WorkshopHost>().focusOn(camera, engine::Quaternion::lookRotation(target - camera, Vector3::up()));
}

void ModPoint::deselect() {
    if (view) host<WorkshopHost>().releaseFocus();
    setSelectState(false);
}

void ModPoint::setSelectState(bool on) {
    if (selectState.empty()) return;
    if (auto* store = getComponentInParent<ObjectStateStore>(true)) store->setBool(selectState, on);
}

void ModPoint::revertAll() {
    for (VehicleMod* m : mods()) m->revertToSaved();
}

std::map<std::string, ModData> ModPoint::copyData() const {
    std::map<std::string, ModData> out;
    for (VehicleMod* m : mods()) {
        ModData d;
        m->writeData(d);
        // Mods with equal ids share one entry, and the later one wins.
        out[m->id] = std::move(d);
    }
    return out;
}

void ModPoint::pasteData(const std::map<std::string, ModData>& data) {
    for (VehicleMod* m : mods()) {
        auto it = data.find(m->id);
        // A mod whose id is not in the map keeps its present choice.
        if (it != data.end()) m->readData(it->second);
    }
}

void ModPoint::addPriceLines(std::vector<ModPriceLine>& lines) const {
    for (VehicleMod* m : mods()) m->addPriceLines(lines);
}

void ModPointButtons::start() {
    engine::Transform* parent = transform()->parent();
    point = parent ? parent->gameObject()->getComponent<ModPoint>() : nullptr;
    ModPoint* p = point.get();
    if (!p || p->type == ModPointType::None) return;
    // A Wheel point loads "ModButtons/Wheel", so the names in modPointTypeName must match the
    // resource names.
    std::string path = std::string("ModButtons/") + modPointTypeName(p->type);
    // The buttons come with the workshop's world UI; a build without them shows none.
    if (!engine::Resources::isRegistered(path)) return;
    auto* tpl = engine::Resources::load<GameObject>(path);
    if (!tpl) return;
    GameObject* b = engine::instantiate(tpl, transform());
    button = b;
    // Bound before it is switched on, so a template stored inactive does not appear without its
    // point.
    host<WorkshopHost>().bindPointButton(b, p, this);
    b->setActive(true);
}
