/*
 * Checks decals on a vehicle from placing to reloading: the mod casts a ray at a box on the
 * "DecalArea" layer and hangs the decal on the part that carries the box. Each test builds a
 * DecalWorld first, because its group must exist before a DecalTruck can take it. From there the
 * mod creates decals, keeps them in decalsInstances and writes them to stored data, while each
 * decal handles its own size, colour, dragging and turning. Many expected positions are worked out
 * from the door's transform, so changing the truck's geometry changes what the tests expect.
 */
#include <gtest/gtest.h>

#include "core/persistence/ProfileStore.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/vehicles/UnitFixture.h"
#include "vehicles/workshop/DecalMod.h"
#include "vehicles/workshop/ModDataValues.h"
#include "vehicles/workshop/PlacedDecal.h"

using namespace engine;
using vehicle_test::UnitWorld;

namespace {

// The physics ray cast against boxes is good to a few millimetres.
bool near(Vector3 a, Vector3 b, float eps = 1e-2f) { return (a - b).magnitude() < eps; }

// A truck turned 30 degrees with a 2 x 1 x 2 "DecalArea" box on its door part, and a decal mod
// offering a 1024-pixel-wide star.
struct DecalTruck {
    VehicleUnit* unit = nullptr;
    GameObject* door = nullptr;
    DecalMod* mod = nullptr;

    // The yaw of 30 degrees and the offset (10, 0, 5) keep world and vehicle axes apart, so code
    // that mixes the two frames misses the expected poses. The door sits 1 above the unit and its
    // box is 1 high, which puts the top face at height 1.5 and the side faces 1 from the door's
    // centre.
    DecalTruck(UnitWorld& uw, int own, DecalGroup* group) {
        unit = uw.unit("Truck", uw.set(own));
        // A kinematic body does not fall, so positions worked out before a world step still hold
        // after it.
        unit->getComponent<Rigidbody>()->setIsKinematic(true);
        unit->transform()->setPositionAndRotation({10, 0, 5}, Quaternion::euler(0, 30, 0));
        door = GameObject::create("Door", unit->transform());
        door->transform()->setLocalPosition({0, 1, 0});
        GameObject* area = GameObject::create("DoorArea", door->transform());
        // The box is on a child of the door, not on the door itself. Tests expect decals under the
        // door, so the mod has to climb from the collider it hit to the part above it.
        area->setLayer(LayerMask::nameToLayer("DecalArea"));
        area->addComponent<BoxCollider>()->setSize({2, 1, 2});
        GameObject* m = GameObject::create("Decals", unit->transform());
        // Inactive while it is set up, so that the mod wakes with its uid and group already in
        // place.
        m->setActive(false);
        mod = m->addComponent<DecalMod>();
        mod->uid = "decals";
        mod->group = group;
        m->setActive(true);
    }
    Transform* t() const { return mod->transform(); }
    ModDecalInfo* star() const { return mod->getDecalInfo("Star"); }
};

// The smallest panel the decals can work with: it only remembers the selection. Decals reach it
// through the mod's decalUI link.
struct DecalPanel : Cloneable<DecalPanel>, DecalPanelLink {
    Ref<PlacedDecal> selected;
    PlacedDecal* selectedDecal() const override { return selected.get(); }
    void selectDecal(PlacedDecal* d) override { selected = d; }
};

// Offers two pictures of different shape: Star is 1024 x 256, four times as wide as high, and
// Arrow is square. Trucks built on the same world share this group.
struct DecalWorld : UnitWorld {
    DecalGroup* group = nullptr;
    DecalWorld() {
        group = w.create("DecalGroup")->addComponent<DecalGroup>();
        group->decals.push_back({"Star", 150, Sprite::fromTexture(Texture2D::create(1024, 256, TextureFormat::RGBA32, false)), true, 0});
        group->decals.push_back({"Arrow", 100, Sprite::fromTexture(Texture2D::create(256, 256, TextureFormat::RGBA32, false)), false, 0});
    }
};

}  // namespace

TEST(Decals, PlacedByARayOntoTheSurfaceAndParentedToItsPart) {
    DecalWorld dw;
    DecalTruck truck(dw, 0, dw.group);
    EXPECT_EQ(truck.mod->decalCatalog().size(), 2u);
    EXPECT_EQ(truck.star()->count, 0);

    // From above the door's top face (world up: the up hint is world forward).
    Vector3 top = truck.door->transform()->position() + Vector3{0, 0.5f, 0};
    // The arguments are a start point, the outward normal and an up hint. The ray runs against the
    // normal: it starts 2 above the top face, at height 3.5, and lands at 1.5 with the sideways
    // offset of 0.3 kept.
    PlacedDecal* d = truck.mod->spawnDecal(truck.star(), top + Vector3{0.3f, 2, 0}, Vector3::up(), Vector3::forward());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(near(d->transform()->position(), top + Vector3{0.3f, 0, 0}));
    EXPECT_TRUE(near(d->transform()->forward(), Vector3::down()));
    // The hint already lies in the surface, so it becomes the decal's up direction unchanged.
    EXPECT_TRUE(near(d->transform()->up(), Vector3::forward()));
    EXPECT_EQ(d->transform()->parent(), truck.door->transform());
    // Compares pointers: the decal refers to the mod's own entry, not to a copy of it.
    EXPECT_EQ(d->info(), truck.star());
    ASSERT_EQ(truck.mod->decalsInstances.size(), 1u);

    // A 1024-pixel picture: orthographic size 2 at size 1, 3 at 1.5.
    auto* projector = d->getComponent<Projector>();
    EXPECT_FLOAT_EQ(projector->orthographicSize(), 2.0f);
    // Width over height of the picture: 1024 / 256 = 4.
    EXPECT_FLOAT_EQ(projector->aspectRatio(), 4.0f);
    EXPECT_EQ(projector->material()->shader()->name(), "Projector/Transparent");
    // One call changes both the projector and the uniform scale of the transform. The projected
    // size grows in proportion: 2 * 1.5 = 3.
    d->setDecalSize(1.5f);
    EXPECT_FLOAT_EQ(projector->orthographicSize(), 3.0f);
    EXPECT_FLOAT_EQ(d->getSize(), 1.5f);
    EXPECT_TRUE(near(d->transform()->localScale(), {1.5f, 1.5f, 1.5f}));

    // Nothing there: no decal, nothing made.
    std::size_t objects = findObjectsOfType<PlacedDecal>(true).size();
    // A ray going down from here passes far from the truck. Callers have to expect null when no
    // surface is hit.
    EXPECT_EQ(truck.mod->spawnDecal(truck.star(), {100, 100, 100}, Vector3::up(), Vector3::forward()), nullptr);
    EXPECT_EQ(findObjectsOfType<PlacedDecal>(true).size(), objects);
    EXPECT_EQ(truck.mod->decalsInstances.size(), 1u);
}

TEST(Decals, StoredAndRestoredThroughTheProfileOnTheirPartsWithSizeColourAndTurn) {
    DecalWorld dw;
    DecalTruck truck(dw, 0, dw.group);
    Transform* door = truck.door->transform();
    // One on the top face, turned about its normal; one on the side face (+x of the door).
    Vector3 top = door->position() + door->up() * 0.5f;
    // Directions come from the door because the truck is turned; world forward would not line up
    // with the door's edges.
    PlacedDecal* a = truck.mod->spawnDecal(truck.star(), top + door->up(), door->up(), door->forward());
    ASSERT_NE(a, nullptr);
    // The decal looks into the surface, so minus its forward is the outward normal. Multiplying on
    // the left turns it about that world axis: forward stays the same and only up moves. A reload
    // that rebuilt the pose from the surface normal alone would lose these 40 degrees.
    a->transform()->setRotation(Quaternion::angleAxis(40, -a->transform()->forward()) * a->transform()->rotation());
    a->setDecalSize(0.75f);
    a->setColor(Color(1, 0.5f, 0, 1));
    // The box reaches 1 to each side, so this point lies on the +x face, 0.4 forward of its
    // middle. The ray starts 0.5 outside it.
    Vector3 side = door->position() + door->right() * 1.0f + door->forward() * 0.4f;
    PlacedDecal* b = truck.mod->spawnDecal(truck.mod->getDecalInfo("Arrow"), side + door->right() * 0.5f, door->right(), Vector3::up());
    ASSERT_NE(b, nullptr);
    // Differs from the starting count of 0, so a value of 3 after loading can only have come from
    // storage. Arrow stays at 0, which shows that counts are kept per decal.
    truck.star()->count = 3;

    struct Pose {
        Vector3 localPos, localForward, localUp;
    };
    // Expresses a decal in the frame of the part it hangs on. The two trucks stand in different
    // places and headings, so only these local values can be compared between them.
    auto pose = [](PlacedDecal* d) {
        Transform* p = d->transform()->parent();
        return Pose{p->inverseTransformPoint(d->transform()->position()), p->inverseTransformDirection(d->transform()->forward()),
                    p->inverseTransformDirection(d->transform()->up())};
    };
    Pose pa = pose(a), pb = pose(b);

    // Saving without a writer goes to the profile, under the vehicle's key with "_data" added. It
    // has to follow the changes above, or the old turn, size and colour would be stored.
    truck.unit->save();
    ProfileStore* profile = dw.profiles->profile.get();
    ASSERT_FALSE(profile->getBytes("Vehicle_0_0_data").empty());

    // The same make elsewhere, turned another way, reads the stored block.
    DecalTruck other(dw, 1, dw.group);
    // Moved before loading and with no world step in between, so the search for a surface must
    // already see the door at its new place.
    other.unit->transform()->setPositionAndRotation({-20, 3, 40}, Quaternion::euler(0, -75, 0));
    other.unit->load("Vehicle_0_0");
    ASSERT_EQ(other.mod->decalsInstances.size(), 2u);
    EXPECT_EQ(other.star()->count, 3);
    EXPECT_EQ(other.mod->getDecalInfo("Arrow")->count, 0);
    // Decals come back in the order they were placed, so the index alone tells Star from Arrow.
    PlacedDecal* ra = other.mod->decalsInstances[0].get();
    PlacedDecal* rb = other.mod->decalsInstances[1].get();
    EXPECT_EQ(ra->infoId(), "Star");
    EXPECT_EQ(rb->infoId(), "Arrow");
    EXPECT_EQ(ra->transform()->parent(), other.door->transform());
    EXPECT_EQ(rb->transform()->parent(), other.door->transform());
    Pose qa = pose(ra), qb = pose(rb);
    EXPECT_TRUE(near(qa.localPos, pa.localPos));
    EXPECT_TRUE(near(qa.localForward, pa.localForward));
    EXPECT_TRUE(near(qa.localUp, pa.localUp));  // the turn about the normal survives
    EXPECT_TRUE(near(qb.localPos, pb.localPos));
    EXPECT_TRUE(near(qb.localUp, pb.localUp));
    EXPECT_NEAR(ra->getSize(), 0.75f, 1e-5f);
    EXPECT_EQ(ra->getColor(), Color(1, 0.5f, 0, 1));
    EXPECT_NEAR(rb->getSize(), 1.0f, 1e-5f);
}

TEST(Decals, RemovingReturnsOneToTheCountAndReloadingRebuildsThem) {
    DecalWorld dw;
    DecalTruck truck(dw, 0, dw.group);
    Vector3 top = truck.door->transform()->position() + Vector3{0, 0.5f, 0};
    PlacedDecal* d = truck.mod->spawnDecal(truck.star(), top + Vector3::up(), Vector3::up(), Vector3::forward());
    ASSERT_NE(d, nullptr);
    ModData before;
    // save() also makes this state the one revertToSaved() returns to. The writeData() call
    // further down only fills its argument; if it replaced the saved state as well, the revert
    // would find no decal to rebuild.
    truck.mod->save(before);
    d->removeDecal();
    EXPECT_TRUE(truck.mod->decalsInstances.empty());
    EXPECT_EQ(truck.star()->count, 1);
    ModData after;
    truck.mod->writeData(after);
    // The fallback of -1 tells a missing key from a stored 0, which matters most for the number of
    // instances.
    EXPECT_EQ(modValueOr<std::int32_t>(after, "decals_countStar", -1), 1);
    EXPECT_EQ(modValueOr<std::int32_t>(after, "decals_instances", -1), 0);

    truck.mod->revertToSaved();  // back to the stored decal and count
    // Lets removed objects leave the scene before they are counted. The total of 1 then shows that
    // the old decal is gone and only the rebuilt one remains.
    dw.w.step();
    EXPECT_EQ(truck.mod->decalsInstances.size(), 1u);
    EXPECT_EQ(truck.star()->count, 0);
    EXPECT_EQ(findObjectsOfType<PlacedDecal>(true).size(), 1u);
}

TEST(Decals, ADecalWhoseSurfaceIsMissingOnReloadStaysStored) {
    DecalWorld dw;
    DecalTruck truck(dw, 0, dw.group);
    ModData stored;
    stored.put("decals_instances", 3);
    // Writes one decal as a set of keys ending in its index, such as "decals_pos0". Positions are
    // in the vehicle's frame, where the door's top is at height 1.5; forward points down and up
    // along +z.
    auto store = [&stored](int i, const char* id, Vector3 pos, float size, Color color) {
        std::string n = std::to_string(i);
        // Wrapped in std::string so that the value is stored as the same kind that is asked for
        // when reading it back.
        stored.put("decals_id" + n, std::string(id));
        stored.put("decals_pos" + n, pos);
        stored.put("decals_forward" + n, Vector3{0, -1, 0});
        stored.put("decals_up" + n, Vector3{0, 0, 1});
        stored.put("decals_size" + n, size);
        stored.put("decals_color" + n, color);
    };
    // 0: far from any surface; 1: an id the group no longer offers; 2: on the door's top.
    store(0, "Star", {50, 1.5f, 0}, 1.25f, Color::red());
    store(1, "Gone", {0, 1.5f, 0}, 1.0f, Color::white());
    store(2, "Arrow", {0.2f, 1.5f, 0}, 1.0f, Color::white());
    truck.mod->load(stored);
    // The three entries end differently: Arrow is placed, Star is kept aside as unplaced, and the
    // unknown id is dropped altogether.
    ASSERT_EQ(truck.mod->decalsInstances.size(), 1u);
    EXPECT_EQ(truck.mod->decalsInstances[0]->infoId(), "Arrow");
    ASSERT_EQ(truck.mod->unplacedDecals().size(), 1u);
    EXPECT_TRUE(dw.w.logContains("Decal Star of Decals found no surface; it stays stored"));

    ModData saved;
    truck.mod->save(saved);
    // One placed and one unplaced decal make 2. Placed ones are written first and indices are
    // given anew, so Arrow moves from 2 to 0 and Star from 0 to 1.
    EXPECT_EQ(modValueOr<std::int32_t>(saved, "decals_instances", 0), 2);
    EXPECT_EQ(modValueOr<std::string>(saved, "decals_id0", ""), "Arrow");
    EXPECT_EQ(modValueOr<std::string>(saved, "decals_id1", ""), "Star");
    // The unplaced decal is written back with the values it was read with, so nothing is lost if
    // its surface turns up in a later load.
    EXPECT_TRUE(near(modValueOr<Vector3>(saved, "decals_pos1", {}), {50, 1.5f, 0}));
    EXPECT_FLOAT_EQ(modValueOr<float>(saved, "decals_size1", 0), 1.25f);
    EXPECT_EQ(modValueOr<Color>(saved, "decals_color1", {}), Color::red());
}

// Handles have three states: none without a panel, the drag handle on both decals while nothing is
// selected, and both handles on the selected decal alone. A step follows each change because the
// decals refresh their handles as the world updates.
TEST(Decals, HandlesShowWithThePanelAndOnlyOnTheSelectedDecal) {
    DecalWorld dw;
    DecalTruck truck(dw, 0, dw.group);
    Vector3 top = truck.door->transform()->position() + Vector3{0, 0.5f, 0};
    PlacedDecal* a = truck.mod->spawnDecal(truck.star(), top + Vector3{-0.5f, 1, 0}, Vector3::up(), Vector3::forward());
    PlacedDecal* b = truck.mod->spawnDecal(truck.star(), top + Vector3{0.5f, 1, 0}, Vector3::up(), Vector3::forward());
    ASSERT_TRUE(a && b);
    // The pair holds the drag handle first, then the rotate handle.
    auto shown = [](PlacedDecal* d) { return std::pair(d->dragButton->activeSelf(), d->rotateButton->activeSelf()); };
    dw.w.step();
    EXPECT_EQ(shown(a), std::pair(false, false));

    auto* panel = dw.w.create("DecalPanel")->addComponent<DecalPanel>();
    truck.mod->decalUI = panel;
    dw.w.step();
    EXPECT_EQ(shown(a), std::pair(true, false));
    EXPECT_EQ(shown(b), std::pair(true, false));

    // The decal reports its selection to the panel, and both decals then set their handles by what
    // the panel holds.
    b->select();
    dw.w.step();
    EXPECT_EQ(panel->selectedDecal(), b);
    EXPECT_EQ(shown(a), std::pair(false, false));
    EXPECT_EQ(shown(b), std::pair(true, true));
}

TEST(Decals, DraggedAndTurnedThroughTheMainCamera) {
    DecalWorld dw;
    DecalTruck truck(dw, 0, dw.group);
    GameObject* camObj = dw.w.create("Camera");
    // drag() and rotate() receive only a screen point, so the camera has to be found by this tag.
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    Vector3 top = truck.door->transform()->position() + Vector3{0, 0.5f, 0};
    // Ten above the face and pitched 90 degrees to look straight down: screen right is world +x
    // and screen up is world +z.
    camObj->transform()->setPositionAndRotation(top + Vector3{0, 10, 0}, Quaternion::euler(90, 0, 0));
    PlacedDecal* d = truck.mod->spawnDecal(truck.star(), top + Vector3::up(), Vector3::up(), Vector3::forward());
    ASSERT_NE(d, nullptr);
    dw.w.step();

    // Lets pointer positions be written as world points. The depth is dropped, as a pointer has
    // none.
    auto screen = [&](Vector3 world) {
        Vector3 s = cam->worldToScreenPoint(world);
        return Vector2{s.x, s.y};
    };
    // Dragged to another spot of the same face; off the vehicle it stays.
    Vector3 spot = top + Vector3{0.4f, 0, 0.3f};
    d->startDrag();
    // The decal's centre goes to where the pointer's ray meets the face, and its up direction is
    // kept.
    d->drag(screen(spot));
    EXPECT_TRUE(near(d->transform()->position(), spot));
    EXPECT_TRUE(near(d->transform()->up(), Vector3::forward()));
    // The box reaches only 1 from its middle along each axis, so a ray 5 to the side misses it and
    // the last good place stays.
    d->drag(screen(top + Vector3{5, 0, 0}));
    EXPECT_TRUE(near(d->transform()->position(), spot));

    // A quarter turn of the pointer around the decal turns it a quarter about its normal.
    Vector3 c = d->transform()->position();
    // The gesture begins 0.5 above the decal on screen and moves to 0.5 right of it, a turn of 90
    // degrees about its centre.
    d->startRotate(screen(c + Vector3{0, 0, 0.5f}));
    d->rotate(screen(c + Vector3{0.5f, 0, 0}));
    EXPECT_TRUE(near(d->transform()->forward(), Vector3::down()));
    // Either sense of turning is accepted; what counts is a quarter turn within the surface.
    EXPECT_TRUE(near(d->transform()->up(), Vector3::right()) || near(d->transform()->up(), Vector3::left()));
    Vector3 upAfter = d->transform()->up();
    // The angle is measured from the start of the gesture, not added up call by call, so returning
    // the pointer returns the decal.
    d->rotate(screen(c + Vector3{0, 0, 0.5f}));  // back to where the gesture began
    EXPECT_TRUE(near(d->transform()->up(), Vector3::forward()));
    EXPECT_FALSE(near(upAfter, Vector3::forward()));
}

TEST(Decals, ACopiedVehicleStartsFromDefaultsWithoutStrayDecals) {
    DecalWorld dw;
    DecalTruck truck(dw, 0, dw.group);
    Vector3 top = truck.door->transform()->position() + Vector3{0, 0.5f, 0};
    ASSERT_NE(truck.mod->spawnDecal(truck.star(), top + Vector3::up(), Vector3::up(), Vector3::forward()), nullptr);
    // Like every mod, the copy wakes with its defaults; the decal objects copied with its parts go.
    GameObject* copy = instantiate(truck.unit->gameObject());
    auto* mod = copy->getComponentInChildren<DecalMod>();
    // The copy's list is empty at once, while the copied decal objects are looked for only after a
    // step, when removed objects have left the scene.
    EXPECT_TRUE(mod->decalsInstances.empty());
    dw.w.step();
    EXPECT_TRUE(copy->getComponentsInChildren<PlacedDecal>(true).empty());
    // The clean-up must stay within the copy: the source vehicle keeps its own decal.
    EXPECT_EQ(truck.unit->getComponentsInChildren<PlacedDecal>(true).size(), 1u);
}
