/*
 * Exercises the workshop parts of the built-in vehicles, from the state of a new vehicle through
 * changing, pricing and saving its fittings to the refusal of bad workshop data. Most tests create
 * a UnitWorld first and then spawn into it through Fitted, which finds parts by transform path,
 * collects what is owed and carries a unit's stored bytes to another copy. Choices are made
 * through the mods or the paint slots, and the results are read back from scene objects,
 * materials, wheels and the bill. The last test works on edited copies of the tractor's data and
 * judges the builder by its null result and its log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "content/vehicles/VehicleTemplates.h"
#include "content/workshop/WorkshopContent.h"
#include "core/runtime/GameUtils.h"
#include "engine/core/Layers.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/DataRecord.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "tests/vehicles/UnitFixture.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "vehicles/workshop/DecalMod.h"
#include "vehicles/workshop/HeightMod.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "vehicles/workshop/OptionGroupMod.h"
#include "vehicles/workshop/PaintSection.h"
#include "vehicles/workshop/PlacedDecal.h"
#include "vehicles/workshop/VehiclePaintSlots.h"

using namespace engine;
using vehicle_test::UnitWorld;

namespace {

// The default tolerance is 0.01 units, so points 0.005 apart match; the inertia comparison passes
// a tighter 0.001.
bool near(Vector3 a, Vector3 b, float eps = 1e-2f) { return (a - b).magnitude() < eps; }
// The four channel differences are added before comparing, so the bound is on their total: four
// channels each off by 0.00003 give 0.00012 and do not match.
bool near(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-4f; }

// A spawned built-in vehicle held still (no ground needed), with its workshop parts at hand.
struct Fitted {
    // All three stay null when the spawn fails, so a test that wants to stop cleanly asserts on
    // root. Nothing here releases them; they point at objects living in the test's world.
    GameObject* root = nullptr;
    VehicleUnit* unit = nullptr;
    VehiclePaintSlots* slots = nullptr;

    // The vehicle must have a Rigidbody, which is used unchecked. Making it kinematic keeps
    // gravity from moving it, so fixed world coordinates such as kCabLeft still hold after several
    // seconds of stepping.
    explicit Fitted(const std::string& name, Vector3 at = {}) {
        root = vehicle_test::spawn(name, at);
        if (!root) return;
        root->getComponent<Rigidbody>()->setIsKinematic(true);
        unit = root->getComponent<VehicleUnit>();
        slots = root->getComponent<VehiclePaintSlots>();
    }
    // The expectation is not fatal: a wrong path marks the test as failed with the path in the
    // message, then null is returned and the test runs on. Callers that chain on the result
    // therefore need a path that exists.
    GameObject* at(const char* path) const {
        Transform* t = root->transform()->find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    // Null can mean two things here: the path was not found, which at() has already reported, or
    // the object has no such component, which nothing reports. Tests assert on the pointer where
    // that matters.
    template <class T>
    T* mod(const char* path) const {
        GameObject* o = at(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Returns the first material of the renderer's shared list. The object must carry a
    // MeshRenderer, and at(0) throws if the list is empty.
    std::shared_ptr<Material> material(const char* rendererPath) const {
        GameObject* o = at(rendererPath);
        return o ? o->getComponent<MeshRenderer>()->sharedMaterials().at(0) : nullptr;
    }
    // All mod points append to the same list, including those on inactive objects because of the
    // true argument. An empty list thus means that nothing on the whole vehicle is owed.
    std::vector<ModPriceLine> bill() const {
        std::vector<ModPriceLine> lines;
        for (ModPoint* p : root->getComponentsInChildren<ModPoint>(true)) p->addPriceLines(lines);
        return lines;
    }
    // Goes through the unit's own save, so together with load() the real stored form is tested
    // without a file on disk.
    std::vector<uint8_t> save() const {
        MemoryStream stream;
        BinaryWriter w(stream);
        unit->save(w);
        return stream.takeBytes();
    }
    // Takes the bytes by value and moves them into the stream, so the result of save() can be
    // passed straight in.
    void load(std::vector<uint8_t> bytes) const {
        MemoryStream in(std::move(bytes));
        BinaryReader r(in);
        unit->load(r);
    }
};

// The cab's left side of a tractor standing at the origin, from outside.
constexpr float kCabLeft = -1.245f;

// The x of the given point is ignored and replaced by kCabLeft: {0, 2.5, 2.0} becomes {-1.245,
// 2.5, 2.0}. The surface normal passed on points left, out of the cab. The result is null where no
// surface takes the decal.
PlacedDecal* stickOnCabLeft(const Fitted& t, Vector3 at) {
    auto* decals = t.mod<DecalMod>("Body/Cab");
    return decals->spawnDecal(decals->getDecalInfo("Star"), {kCabLeft, at.y, at.z}, Vector3::left(), Vector3::up());
}

}  // namespace

// Every built-in vehicle carries the unit's paint slots, mod points with mods stored under fixed,
// distinct uids, and decal surfaces that are triggers on "DecalArea" only.
TEST(WorkshopFitting, EveryBuiltInVehicleCarriesSlotsPointsAndDecalSurfaces) {
    // Each vehicle gets its own world, gone at the end of the round, and the trace puts its name
    // into failure messages. A failed ASSERT leaves the whole test, so the vehicles after it are
    // not checked.
    for (const std::string& name : VehicleTemplates::names()) {
        SCOPED_TRACE(name);
        UnitWorld uw;
        // The second copy stands 20 units away and serves only to compare the stored ids.
        Fitted a(name), b(name, {20, 0, 0});
        ASSERT_TRUE(a.root && a.slots);
        EXPECT_EQ(a.slots->skinsDir, WorkshopContent::kSkinsFolder);
        EXPECT_EQ(a.slots->getPaint(0).skinId, "Plain");
        EXPECT_EQ(a.slots->sections().size(), 2u);

        // insert().second is false for a value already in the set, which is how a repeated uid
        // within one vehicle is caught.
        std::set<std::string> kinds, uids;
        for (ModPoint* p : a.root->getComponentsInChildren<ModPoint>(true)) {
            EXPECT_NE(p->type, ModPointType::None);
            EXPECT_FALSE(p->mods().empty()) << p->gameObject()->name();
            for (VehicleMod* m : p->mods()) {
                kinds.insert(m->typeName());
                EXPECT_TRUE(uids.insert(m->uid).second) << m->uid;
            }
        }
        // The sets must be equal, so every built-in vehicle needs all four kinds, and a new kind
        // of mod has to be added here too.
        EXPECT_EQ(kinds, (std::set<std::string>{"PaintSection", "DecalMod", "OptionGroupMod", "HeightMod"}));
        std::set<std::string> copyUids;
        // ModBase also covers the paint slots, which belong to no mod point and so are missing
        // from uids. Their entry is removed before the two sets are compared.
        for (ModBase* m : b.root->getComponentsInChildren<ModBase>(true)) copyUids.insert(m->uid);
        copyUids.erase("PaintSlots");
        EXPECT_EQ(copyUids, uids);  // the same on every copy: a save finds its mods again

        // New vehicles owe nothing and show their first option.
        EXPECT_TRUE(a.bill().empty());
        for (OptionGroupMod* g : a.root->getComponentsInChildren<OptionGroupMod>(true)) {
            ASSERT_TRUE(g->actual);
            EXPECT_EQ(g->actual->i, 0);
        }

        int decalLayer = LayerMask::nameToLayer("DecalArea");
        int areas = 0;
        for (Collider* c : a.root->getComponentsInChildren<Collider>(true)) {
            bool onDecalLayer = c->gameObject()->layer() == decalLayer;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "DecalArea Left" passes, "Left DecalArea" does not.
            bool named = c->gameObject()->name().rfind("DecalArea", 0) == 0;
            // Comparing the two flags checks both directions: nothing else may sit on the decal
            // layer, and no decal surface may sit off it.
            EXPECT_EQ(onDecalLayer, named) << c->gameObject()->name();
            if (!onDecalLayer) continue;
            ++areas;
            EXPECT_TRUE(c->isTrigger());
        }
        EXPECT_GE(areas, 2);
        EXPECT_FALSE(uw.w.logContains("Invalid vehicle data"));
    }
}

// The drive sees none of it: a ray on the vehicle's own layer passes the decal surfaces, and the
// body's inertia is that of its solid colliders alone.
TEST(WorkshopFitting, DecalSurfacesLeaveTheDriveAlone) {
    UnitWorld uw;
    Fitted t("Tractor4x2");
    uw.w.step();
    RaycastHit hit;
    // Only "Extern" is in this mask, so a collider on "DecalArea" cannot be returned, although it
    // lies in front of the cab.
    int32_t drive = LayerMask::getMask({"Extern"});
    // Level with the cab's middle, from the left: the solid cab box is hit, not the surface 1 cm out.
    ASSERT_TRUE(PhysicsWorld::get().raycast({-5, 2.3f, 2.2f}, Vector3::right(), hit, 10, drive));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Cab");
    // The same ray now sees only the decal layer. Its surfaces are triggers, so the query has to
    // ask for triggers explicitly. Coming from x = -5 and heading right, it meets the left surface
    // first.
    ASSERT_TRUE(PhysicsWorld::get().raycast({-5, 2.3f, 2.2f}, Vector3::right(), hit, 10, LayerMask::getMask({"DecalArea"}),
                                            QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "DecalArea Left");

    // The same tractor with its decal surfaces gone before it wakes.
    GameObject* tpl = Resources::load<GameObject>(VehicleTemplates::partPath("Tractor4x2"));
    // Stands 30 units off, clear of the first tractor, and is made from the same template so that
    // only the decal surfaces differ.
    GameObject* bare = instantiate(tpl, Vector3{30, 0, 0}, Quaternion::identity());
    bare->setActive(false);
    // The surfaces are destroyed at once rather than queued, so they are gone before the copy is
    // switched on again below. The layer is tested as well as the trigger flag, so other triggers
    // stay in place.
    for (Collider* c : bare->getComponentsInChildren<Collider>(true))
        if (c->isTrigger() && c->gameObject()->layer() == LayerMask::nameToLayer("DecalArea")) destroyImmediate(c->gameObject());
    bare->setActive(true);
    bare->getComponent<Rigidbody>()->setIsKinematic(true);
    uw.w.step();
    EXPECT_TRUE(near(bare->getComponent<Rigidbody>()->inertiaTensor(), t.root->getComponent<Rigidbody>()->inertiaTensor(), 1e-3f));
}

// The tractor in the workshop: an option shows its variant and is priced, the height mod moves the
// wheels' suspension, slot 0 repaints the cab, and a decal sticks to the cab side.
TEST(WorkshopFitting, TractorOptionsHeightPaintAndDecalsWork) {
    UnitWorld uw;
    Fitted t("Tractor4x2");
    uw.w.step();
    // Each row joins a point's shown name, its type and the ids of its mods, as in "Cab:Body Paint
    // Decals". Sorting the rows makes the order of points irrelevant, while the order of mods
    // within a point still counts.
    std::vector<std::string> points;
    for (ModPoint* p : t.root->getComponentsInChildren<ModPoint>(true)) {
        std::string row = p->showName + ":" + modPointTypeName(p->type);
        for (VehicleMod* m : p->mods()) row += " " + m->id;
        points.push_back(row);
    }
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<std::string>{"Bumper:Others Bumper", "Cab:Body Paint Decals", "Chassis:Chassi ChassisPaint",
                                                "Roof:Others Roof", "Suspension:Suspension Height"}));
    auto* roof = t.mod<OptionGroupMod>("Body/Cab/Roof");
    ASSERT_NE(roof, nullptr);
    ASSERT_EQ(roof->getOptions().size(), 3u);
    // activeSelf reads the variant's own switch, which is what an option group changes;
    // activeInHierarchy also requires all its parents to be on.
    EXPECT_TRUE(t.at("Body/Cab/Roof/Flat")->activeSelf());
    EXPECT_FALSE(t.at("Body/Cab/Roof/LightBar")->activeSelf());
    EXPECT_TRUE(t.at("Body/Bumper/Standard")->activeInHierarchy());

    // "obj" holds the index of the chosen option, counted from 0. Of the three roofs, 2 picks
    // LightBar, and the Flat one shown before must go off.
    ModData choice;
    choice.put("obj", std::int32_t{2});
    roof->readData(choice);
    EXPECT_TRUE(t.at("Body/Cab/Roof/LightBar")->activeInHierarchy());
    EXPECT_FALSE(t.at("Body/Cab/Roof/Flat")->activeSelf());
    // Data read by a single mod counts as a new choice and is owed. Loading through the unit is
    // different: there the choice counts as paid, as the round trip test shows.
    auto lines = t.bill();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].item, "type");
    EXPECT_EQ(lines[0].price, 1800);
    EXPECT_EQ(lines[0].mod, roof);

    auto* height = t.mod<HeightMod>("Wheels");
    ASSERT_NE(height, nullptr);
    // Setting the field is only half of the change; apply() follows it to bring the wheels in
    // line.
    height->height = 1.3f;
    height->apply();
    auto wheels = t.root->getComponentsInChildren<SuspendedWheel>(true);
    ASSERT_EQ(wheels.size(), 6u);  // twin rear tyres count as wheels of their own
    // suspensionFactor must equal the new height exactly, but currentSuspension moves there
    // gradually. Three seconds bring it above 1.25, and it may not overshoot 1.3.
    uw.w.stepSeconds(3);
    for (SuspendedWheel* w : wheels) {
        EXPECT_FLOAT_EQ(w->suspensionFactor, 1.3f);
        EXPECT_GT(w->currentSuspension, 1.25f);  // eased toward the new height
        EXPECT_LE(w->currentSuspension, 1.3f);
    }
    // The roof is still unpaid, so the height adds a second line to the bill.
    EXPECT_EQ(t.bill().size(), 2u);

    // Slot 0 is the cab (and the painted roof variants); slot 1 the chassis stays as it was.
    Color chassisBefore = t.material("Body/Frame/Frame Mesh")->color();
    // Compared by address further down, so the cab must use this very texture object and not an
    // equal copy.
    auto* stripes = Resources::load<Texture2D>("Textures/Skins/Stripes");
    ASSERT_NE(stripes, nullptr);
    t.slots->setPaint(0, "Stripes", Color::blue());
    auto cab = t.material("Body/Cab/Cab Mesh");
    EXPECT_TRUE(near(cab->color(), Color::blue()));
    EXPECT_EQ(cab->mainTexture().get(), stripes);
    // LightBar is the roof on show, so this checks that a variant that is switched off is
    // repainted as well. Otherwise choosing it later would bring back the old colour.
    EXPECT_TRUE(near(t.material("Body/Cab/Roof/Deflector/Deflector/Deflector Mesh")->color(), Color::blue()));
    EXPECT_TRUE(near(t.material("Body/Frame/Frame Mesh")->color(), chassisBefore));
    EXPECT_NE(t.material("Body/FenderLeft/FenderLeft Mesh")->mainTexture().get(), stripes);
    EXPECT_EQ(t.mod<PaintSection>("Body/Cab")->skin->id, "Stripes");

    auto* placed = stickOnCabLeft(t, {0, 2.5f, 2.0f});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->parent(), t.at("Body/Cab")->transform());
    EXPECT_TRUE(near(placed->transform()->position(), {kCabLeft, 2.5f, 2.0f}));
    // The decal faces against the normal it was given: left went in, and its forward is right.
    EXPECT_TRUE(near(placed->transform()->forward(), Vector3::right()));  // looks into the cab
    // Off the cab (over the fuel tank) nothing takes a decal.
    EXPECT_EQ(stickOnCabLeft(t, {0, 0.85f, 0.4f}), nullptr);
    // The refused attempt above must leave no entry behind, so only the first decal is listed.
    EXPECT_EQ(t.mod<DecalMod>("Body/Cab")->decalsInstances.size(), 1u);
}

// The cab takes the player's own skin images, the chassis only the built-in ones.
TEST(WorkshopFitting, CustomSkinsAreOfferedOnTheCabOnly) {
    UnitWorld uw;
    auto* bundle = Resources::load<TextAsset>("Skins");
    ASSERT_NE(bundle, nullptr);
    // The images are unpacked into the player's folder before the tractor is spawned, so they are
    // there whenever its paint sections look for them.
    GameUtils::unpackBundle(Paths::persistentDataPath() / "Skins", bundle->bytes());
    Fitted t("Tractor4x2");
    uw.w.step();
    auto* cab = t.mod<PaintSection>("Body/Cab");
    auto* chassis = t.mod<PaintSection>("Body");
    ASSERT_TRUE(cab && chassis);
    EXPECT_TRUE(cab->allowsCustomSkins());
    EXPECT_FALSE(chassis->allowsCustomSkins());
    // Matches the end of an id, so folders in front of the name do not matter. The length is
    // compared first because the sizes are unsigned: for an id shorter than the suffix the
    // subtraction would wrap to a huge position.
    auto has = [](PaintSection* s, const std::string& suffix) {
        for (const ModSkinInfo& k : s->skinList())
            if (k.id.size() >= suffix.size() && k.id.compare(k.id.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has(cab, "Vehicles/Flames.png"));
    EXPECT_TRUE(has(cab, "Vehicles/Waves.png"));
    EXPECT_TRUE(has(cab, "Stripes"));
    EXPECT_TRUE(has(chassis, "Stripes"));
    // Uses the bare file name, which rules out the image under any folder, a wider check than the
    // one made for the cab.
    EXPECT_FALSE(has(chassis, "Flames.png"));
}

// Everything chosen comes back through the unit's stored data on another copy, paid for.
TEST(WorkshopFitting, ChoicesRoundTripThroughTheUnitsData) {
    UnitWorld uw;
    Fitted t("Tractor4x2");
    uw.w.step();
    ModData bullBar;
    bullBar.put("obj", std::int32_t{2});
    t.mod<OptionGroupMod>("Body/Bumper")->readData(bullBar);
    t.mod<HeightMod>("Wheels")->height = 0.8f;
    t.mod<HeightMod>("Wheels")->apply();
    t.slots->setPaint(0, "Checker", Color::green());
    t.slots->setPaint(1, "Plain", Color::yellow());
    PlacedDecal* placed = stickOnCabLeft(t, {0, 2.0f, 2.6f});
    ASSERT_NE(placed, nullptr);
    // Size and colour are changed after placing, so the save must take them from the decal itself
    // and not from its template.
    placed->setDecalSize(1.5f);
    placed->setColor(Color::red());
    // The copy stands at {25, 0, 10}, so world positions would differ; only the position relative
    // to the cab can be compared.
    Vector3 localPos = placed->transform()->localPosition();

    Fitted copy("Tractor4x2", {25, 0, 10});
    uw.w.step();
    copy.load(t.save());
    EXPECT_TRUE(copy.bill().empty());  // what was loaded counts as paid
    EXPECT_EQ(copy.mod<OptionGroupMod>("Body/Bumper")->actual->i, 2);
    EXPECT_TRUE(copy.at("Body/Bumper/BullBar")->activeInHierarchy());
    EXPECT_FALSE(copy.at("Body/Bumper/Standard")->activeSelf());
    EXPECT_FLOAT_EQ(copy.mod<HeightMod>("Wheels")->height, 0.8f);
    for (SuspendedWheel* w : copy.root->getComponentsInChildren<SuspendedWheel>(true)) EXPECT_FLOAT_EQ(w->suspensionFactor, 0.8f);
    EXPECT_EQ(copy.slots->getPaint(0).skinId, "Checker");
    // The slot and the section on the cab each keep the skin, and loading has to bring both into
    // agreement.
    EXPECT_EQ(copy.mod<PaintSection>("Body/Cab")->skin->id, "Checker");
    EXPECT_TRUE(near(copy.material("Body/Cab/Cab Mesh")->color(), Color::green()));
    EXPECT_TRUE(near(copy.material("Body/Frame/Frame Mesh")->color(), Color::yellow()));
    auto& decals = copy.mod<DecalMod>("Body/Cab")->decalsInstances;
    ASSERT_EQ(decals.size(), 1u);
    PlacedDecal* back = decals[0].get();
    EXPECT_EQ(back->transform()->parent(), copy.at("Body/Cab")->transform());
    EXPECT_TRUE(near(back->transform()->localPosition(), localPos));
    EXPECT_NEAR(back->getSize(), 1.5f, 1e-4f);
    EXPECT_TRUE(near(back->getColor(), Color::red()));
    EXPECT_FALSE(uw.w.logContains("Loading mod of"));
}

// Configuration texts address the body paint as "Paint" (a company livery): the chassis keeps its own.
TEST(WorkshopFitting, ConfigTextPaintReachesTheBodyOnly) {
    UnitWorld uw;
    Fitted t("Tractor4x2");
    uw.w.step();
    Color chassis = t.material("Body/Frame/Frame Mesh")->color();
    // Entries are separated by semicolons; each names a mod and then gives its values as key:type
    // = value. #00FF00 is pure green, which the cab must show, and obj 1 picks the second roof,
    // Deflector.
    t.unit->applyConfigString("Paint,color:c = #00FF00,group:i = -1;Roof,obj:i = 1");
    EXPECT_TRUE(near(t.material("Body/Cab/Cab Mesh")->color(), Color::green()));
    EXPECT_TRUE(near(t.material("Body/Frame/Frame Mesh")->color(), chassis));
    EXPECT_TRUE(t.at("Body/Cab/Roof/Deflector")->activeInHierarchy());
    EXPECT_TRUE(t.bill().empty());  // configured, not bought
}

// A workshop block that cannot be fitted refuses the whole vehicle with a line saying why, rather
// than a vehicle the workshop half knows.
TEST(WorkshopFitting, BadWorkshopDataIsRefusedWithAReason) {
    using nlohmann::json;
    // spoil makes one edit in an otherwise valid document, and reason is a piece of text that must
    // then appear in the log.
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        const char* reason;
    };
    // The return type has to be spelled out as a reference. Without it the lambda would return a
    // copy of the array, and the edits would never reach the document.
    auto points = [](json& d) -> json& { return d["workshop"]["points"]; };
    // The numbers are positions in the tractor's own data, so reordering its points or mods there
    // means updating them here. In SameUid, point 0 is the cab, whose path joined with the
    // repeated id gives 'Body/Cab/Paint'.
    const Case cases[] = {
        {"UnknownKind", [&](json& d) { points(d)[0]["mods"][0]["kind"] = "chrome"; }, "mod kind 'chrome' is unknown"},
        {"UnknownType", [&](json& d) { points(d)[0]["type"] = "Roof"; }, "mod point type 'Roof' is unknown"},
        {"NoMaterial", [&](json& d) { points(d)[0]["mods"][0]["material"] = "Gold"; }, "no shape is painted 'Gold'"},
        {"TwoGroups", [&](json& d) { points(d)[2]["mods"].push_back(points(d)[3]["mods"][0]); }, "a mod point holds one option group"},
        {"SameUid", [&](json& d) { points(d)[0]["mods"][1]["id"] = "Paint"; }, "two mods are stored as 'Body/Cab/Paint'"},
        {"SolidOption", [&](json& d) { points(d)[3]["mods"][0]["options"][1]["shapes"][0]["collider"] = true; },
         "shape 'Bumper' may not carry a collider"},
        {"NoPart", [&](json& d) { d["workshop"]["decalAreas"][0]["part"] = "Body/Sail"; }, "no part 'Body/Sail' for a decal area"},
        {"NoWheels", [&](json& d) { points(d)[4]["path"] = "Body/Cab"; }, "has no wheels below"},
        {"ThreeSlots", [&](json& d) { d["workshop"]["paintSlots"].push_back(json::object()); }, "a vehicle has two paint slots"},
        {"NoGroup", [&](json& d) { points(d)[1]["mods"][0]["group"] = "Mod/Decal"; }, "'Mod/Decal' is no paint group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for every case keeps the log searched below apart from the other cases.
        test::TestWorld w;
        auto* base = Resources::load<DataRecord>("Vehicles/Data/Tractor4x2");
        ASSERT_NE(base, nullptr);
        // A copy is edited, so the tractor's own record stays valid for the next case.
        json data = base->json();
        c.spoil(data);
        // Each case gets a name of its own, such as "BadWorkshopNoPart", so no two cases register
        // the same record.
        std::string name = std::string("BadWorkshop") + c.name;
        // Captured by value, so the factory does not depend on this round's local variables
        // whenever it is called.
        Resources::registerAsset<DataRecord>("Vehicles/Data/" + name, [data, name] { return std::make_shared<DataRecord>(name, data); });
        EXPECT_EQ(VehicleTemplates::build(name), nullptr);
        EXPECT_TRUE(w.logContains("Invalid vehicle data 'Vehicles/Data/" + name + "': "));
        EXPECT_TRUE(w.logContains(c.reason));
    }
}
