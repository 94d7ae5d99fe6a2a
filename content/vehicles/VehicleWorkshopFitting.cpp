/*
 * Turns the "workshop" block of a vehicle's data into components on the template's objects. The
 * paint slots come first, then the mod points: each finds or makes its object, has its mods fitted
 * by kind and gives every mod the uid it is stored under; the trigger boxes for decals come last.
 * Paint materials, wheels and parts are looked up in the template, so its body must be built
 * before. Bad data throws and leaves the template partly fitted, which the caller has to handle.
 */
#include "content/vehicles/VehicleWorkshopFitting.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "content/ContentRegistration.h"
#include "content/vehicles/TemplateBuild.h"
#include "content/workshop/WorkshopContent.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "vehicles/workshop/DecalMod.h"
#include "vehicles/workshop/HeightMod.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/OptionGroupMod.h"
#include "vehicles/workshop/PaintSection.h"
#include "vehicles/workshop/VehiclePaintSlots.h"

using namespace engine;
using nlohmann::json;
using VehicleTemplateBuild::Build;
using VehicleTemplateBuild::color;
using VehicleTemplateBuild::vec3;

namespace {

// Both strings must match the paths the workshop content registers its groups under. A wrong decal
// path makes resourceComponent throw; a wrong paint path goes unreported and only leaves the fixed
// group without the default skins.
constexpr const char* kDefaultPaintGroup = "Mod/PaintGroupDefault";
constexpr const char* kDefaultDecalGroup = "Mod/DecalGroupDefault";

// Compares the text with the name of each enum value from 0 up to and including Window, so a type
// added after Window is not found until the loop's end moves with it. The match is exact, upper
// and lower case included.
ModPointType pointType(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(ModPointType::Window); ++i)
        if (name == modPointTypeName(static_cast<ModPointType>(i))) return static_cast<ModPointType>(i);
    throw std::runtime_error("mod point type '" + name + "' is unknown");
}

// Gives the component of the loaded template itself, not a copy, so the mods that name the same
// path share one group. A missing resource and one without the component end in the same error.
template <class T>
T* resourceComponent(const std::string& path, const char* what) {
    auto* tpl = Resources::load<GameObject>(path);
    T* c = tpl ? tpl->getComponent<T>() : nullptr;
    if (!c) throw std::runtime_error("'" + path + "' is no " + what);
    return c;
}

// The object at `path` below the root; made (at "position") when it is not there yet.
GameObject* pointObject(Build& b, const json& p) {
    std::string path = p.at("path").get<std::string>();
    if (path.empty()) return b.root;
    if (Transform* found = b.root->transform()->find(path)) return found->gameObject();
    std::size_t slash = path.rfind('/');
    Transform* parent = b.root->transform();
    // Just the last step of a path can be made here. For "Body/Hood/Trim" the parent "Body/Hood"
    // must exist and "Trim" is added below it; a path without a slash goes directly below the
    // root.
    if (slash != std::string::npos) {
        parent = b.root->transform()->find(path.substr(0, slash));
        if (!parent) throw std::runtime_error("no part '" + path.substr(0, slash) + "' for mod point '" + path + "'");
    }
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return b.child(parent, name, vec3(p, "position"), vec3(p, "rotation"));
}

// Ties the section to a material some shape of the body already uses, so the shapes have to be
// built first. Without a "color" in the data, the section starts from the colour that material has
// now.
void fitPaint(Build& b, PaintSection* s, const json& m) {
    std::string matName = m.at("material").get<std::string>();
    s->mat = b.findPaintMaterial(matName);
    if (!s->mat) throw std::runtime_error("no shape is painted '" + matName + "'");
    s->defaultGroup = m.value("slot", -1);
    if (s->defaultGroup < -1 || s->defaultGroup > 1) throw std::runtime_error("paint slot must be -1, 0 or 1");
    s->defaultColor = color(m, "color", s->mat->color());
    s->defaultSkin = m.value("defaultSkin", "");
    // No group: the default skins plus the player's own images of the unit's skins folder.
    std::string group = m.value("group", "");
    if (!group.empty()) s->group = resourceComponent<PaintSkinGroup>(group, "paint group");
}

// Makes one child object per option, numbered in the order of the data. That order matters beyond
// display: the first entry is the one left active, so moving entries changes what a new vehicle
// shows.
void fitOptions(Build& b, OptionGroupMod* g, const json& m) {
    g->camOffset = vec3(m, "camOffset", g->camOffset);
    std::int32_t i = 0;
    for (const json& o : m.at("options")) {
        GameObject* option = b.child(g->transform(), o.at("name").get<std::string>());
        auto* mo = option->addComponent<ModOption>();
        mo->i = i++;
        mo->value = o.value("value", 0);
        mo->video = o.value("video", false);
        mo->socialMedia = o.value("socialMedia", "");
        // Variants are looks only: the drive's colliders stay as they are.
        for (const json& s : o.value("shapes", json::array())) b.shape(option->transform(), s, false);
        // Option 0 is what a new vehicle shows; the mod's first load sets them all.
        option->setActive(mo->i == 0);
    }
    if (i == 0) throw std::runtime_error("option group '" + g->id + "' has no options");
}

void fitHeight(HeightMod* h, const json& m) {
    h->value = m.value("value", h->value);
    if (m.contains("range")) {
        const json& r = m.at("range");
        h->heightRange = {r.at(0).get<float>(), r.at(1).get<float>()};
        // The range has to include 1: 0.8 to 1.3 passes, while 1.1 to 1.4 is refused because its
        // lower end lies above 1.
        if (!(h->heightRange.x > 0.0f && h->heightRange.x <= 1.0f && h->heightRange.y >= 1.0f))
            throw std::runtime_error("height range must hold 1 and stay above 0");
    }
    h->stretchFactor = m.value("stretchFactor", h->stretchFactor);
    // The search starts at the mod's own object, so a height mod belongs on an object that has the
    // wheels below it, and the wheels must be there by now.
    if (h->getComponentsInChildren<SuspendedWheel>(true).empty()) throw std::runtime_error("height mod '" + h->id + "' has no wheels below");
}

VehicleMod* addMod(Build& b, GameObject* point, const json& m, bool& hasOptions) {
    std::string kind = m.at("kind").get<std::string>();
    VehicleMod* mod = nullptr;
    if (kind == "paint") {
        auto* s = point->addComponent<PaintSection>();
        s->id = "Paint";
        fitPaint(b, s, m);
        mod = s;
    } else if (kind == "options") {
        // Each group collects the options on its own object's children: one group per point.
        if (hasOptions) throw std::runtime_error("a mod point holds one option group");
        // The flag belongs to the caller and lives for one mod point, so a second group is caught
        // even when other mods stand between the two.
        hasOptions = true;
        auto* g = point->addComponent<OptionGroupMod>();
        g->id = m.value("id", point->name());
        fitOptions(b, g, m);
        mod = g;
    } else if (kind == "height") {
        auto* h = point->addComponent<HeightMod>();
        h->id = "Height";
        mod = h;
        // Set before fitHeight runs because its error message names the id; fitOptions relies on
        // its id in the same way.
        if (m.contains("id")) h->id = m.at("id").get<std::string>();
        fitHeight(h, m);
    } else if (kind == "decals") {
        auto* d = point->addComponent<DecalMod>();
        d->id = "Decals";
        d->group = resourceComponent<DecalGroup>(m.value("group", kDefaultDecalGroup), "decal group");
        mod = d;
    } else {
        throw std::runtime_error("mod kind '" + kind + "' is unknown");
    }
    // The data's id replaces the default of the kind. It is needed when a point has two mods of
    // one kind, for example two paint sections, as both would otherwise be called "Paint" and
    // collide in the uid check.
    if (m.contains("id")) mod->id = m.at("id").get<std::string>();
    mod->showName = m.value("showName", "");
    return mod;
}

void fitSlots(Build& b, const json& w) {
    auto* slots = b.root->addComponent<VehiclePaintSlots>();
    slots->uid = "PaintSlots";
    slots->skinsDir = WorkshopContent::kSkinsFolder;
    // A new vehicle shows the slots' paint until a stored one replaces it.
    const json& list = w.value("paintSlots", json::array());
    // Checked before the loop, which writes to paints by index. A shorter list is fine: the
    // remaining slots keep the values they start with.
    if (list.size() > slots->paints.size()) throw std::runtime_error("a vehicle has two paint slots");
    for (std::size_t i = 0; i < list.size(); ++i) {
        slots->paints[i].skinId = list[i].value("skin", "Plain");
        slots->paints[i].color = color(list[i], "color", Color::white());
    }
}

}  // namespace

namespace VehicleWorkshopFitting {

std::vector<GameObject*> fit(Build& b, const json& data) {
    std::vector<GameObject*> areas;
    if (!data.contains("workshop")) return areas;
    const json& w = data.at("workshop");
    fitSlots(b, w);
    std::set<std::string> uids;
    for (const json& p : w.value("points", json::array())) {
        GameObject* o = pointObject(b, p);
        auto* point = o->addComponent<ModPoint>();
        point->type = pointType(p.value("type", "Body"));
        point->showName = p.value("showName", o->name());
        point->selectState = p.value("selectState", "");
        point->view = p.value("view", true);
        point->raycastTolerance = p.value("raycastTolerance", 1.0f);
        point->viewOffset = vec3(p, "viewOffset", point->viewOffset);
        bool hasOptions = false;
        std::string path = p.at("path").get<std::string>();
        for (const json& m : p.at("mods")) {
            VehicleMod* mod = addMod(b, o, m, hasOptions);
            // The unit stores each mod under its uid: fixed per template, so saves find them again.
            mod->uid = path + "/" + mod->id;
            // The uid joins path and id: a paint mod at "Body/Hood" becomes "Body/Hood/Paint", one
            // on the root with its empty path "/Paint". Renaming a part or an id in the data
            // therefore changes the key that saves use.
            if (!uids.insert(mod->uid).second) throw std::runtime_error("two mods are stored as '" + mod->uid + "'");
        }
        if (point->mods().empty()) throw std::runtime_error("mod point '" + path + "' has no mods");
    }
    // Counts the areas with a name of their own too, as the fallback name is built for each entry.
    // An unnamed area, one called "Roof" and another unnamed one become "DecalArea 0", "Roof" and
    // "DecalArea 2".
    int n = 0;
    for (const json& a : w.value("decalAreas", json::array())) {
        std::string part = a.at("part").get<std::string>();
        Transform* t = b.root->transform()->find(part);
        if (!t) throw std::runtime_error("no part '" + part + "' for a decal area");
        // A child of the part, so placed decals follow that part. A trigger: the drive's mass,
        // inertia and contacts stay those of the solid colliders, and the wheels never stand on it.
        GameObject* area = b.child(t, a.value("name", "DecalArea " + std::to_string(n++)), vec3(a, "position"));
        auto* box = area->addComponent<BoxCollider>();
        box->setSize(vec3(a, "size", Vector3::one()));
        box->setIsTrigger(true);
        areas.push_back(area);
    }
    return areas;
}

void registerResources() {
    Resources::registerTemplate(kFixedPaintGroup, [] {
        GameObject* o = GameObject::createTemplate("PaintGroupFixed");
        auto* g = o->addComponent<PaintSkinGroup>();
        // The skins are copied into this group, so the flag below affects this group alone and the
        // default one stays as it is. Loading the default group inside the builder puts the lookup
        // off until this template is built.
        if (auto* base = Resources::load<GameObject>(kDefaultPaintGroup))
            if (auto* skins = base->getComponent<PaintSkinGroup>()) g->skins = skins->skins;
        g->disableMoreSkins = true;
        return o;
    });
}

}  // namespace VehicleWorkshopFitting

namespace {
const ContentRegistration registration([] { VehicleWorkshopFitting::registerResources(); });
}  // namespace
