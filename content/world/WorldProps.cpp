// Small placed props and free-standing trees, made of primitives with the world materials.
#include "content/world/WorldContent.h"

#include "content/world/WorldKit.h"
#include "content/environment/EnvironmentContent.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "world/objects/WorldObject.h"

using namespace engine;
using WorldKit::material;
using WorldKit::part;

namespace {
constexpr auto Cube = PrimitiveType::Cube;
// Cylinders take half their height as y scale, so one whose centre y equals its y scale stands on
// the ground.
constexpr auto Cylinder = PrimitiveType::Cylinder;
constexpr auto Sphere = PrimitiveType::Sphere;

GameObject* barrel() {
    GameObject* g = nullptr;
    WorldKit::root("Barrel", g);
    // Spans 0 to 0.9; the lid, from 0.89 to 0.93, sinks slightly into it so that no gap shows.
    part(g, "Drum", Cylinder, {0, 0.45f, 0}, {0.6f, 0.45f, 0.6f}, material("BlueMetal"), true);
    part(g, "Lid", Cylinder, {0, 0.91f, 0}, {0.58f, 0.02f, 0.58f}, material("Metal"), false);
    return g;
}

GameObject* pallet() {
    GameObject* g = nullptr;
    WorldKit::root("Pallet", g);
    // The layers stack without gaps: blocks 0 to 0.11, deck 0.11 to 0.15, load 0.15 to 1.15. Deck
    // and load collide, the blocks do not.
    part(g, "Deck", Cube, {0, 0.13f, 0}, {1.2f, 0.04f, 0.8f}, material("Wood"), true);
    for (float x : {-0.5f, 0.0f, 0.5f}) part(g, "Block", Cube, {x, 0.055f, 0}, {0.12f, 0.11f, 0.8f}, material("Wood"), false);
    part(g, "Load", Cube, {0, 0.65f, 0}, {1.1f, 1.0f, 0.75f}, material("Concrete"), true);
    return g;
}

GameObject* bench() {
    GameObject* g = nullptr;
    WorldKit::root("Bench", g);
    part(g, "Seat", Cube, {0, 0.45f, 0}, {1.8f, 0.06f, 0.45f}, material("Wood"), true);
    // The negative x angle tips the top of the backrest towards -Z, away from the seat. Only the
    // seat has a collider.
    part(g, "Back", Cube, {0, 0.8f, -0.2f}, {1.8f, 0.4f, 0.05f}, material("Wood"), false, {-10, 0, 0});
    // The legs end at 0.44, inside the seat, which starts at 0.42.
    for (float x : {-0.8f, 0.8f}) part(g, "Leg", Cube, {x, 0.22f, 0}, {0.06f, 0.44f, 0.4f}, material("Metal"), false);
    return g;
}

GameObject* fence() {
    GameObject* g = nullptr;
    WorldKit::root("Fence", g);
    for (float x : {-2.0f, 0.0f, 2.0f}) part(g, "Post", Cube, {x, 0.6f, 0}, {0.12f, 1.2f, 0.12f}, material("Wood"), false);
    // Rails 4.1 long reach from -2.05 to 2.05 and so end within the outer posts, whose far faces
    // are at 2.06.
    for (float y : {0.45f, 0.95f}) part(g, "Rail", Cube, {0, y, 0}, {4.1f, 0.12f, 0.05f}, material("Wood"), false);
    // One collider for the whole panel, so vehicles stop at the rails and not between them.
    GameObject* blocker = GameObject::createTemplate("Blocker");
    blocker->transform()->setParent(g->transform(), false);
    blocker->transform()->setLocalPosition({0, 0.6f, 0});
    // Centred at 0.6 and 1.2 tall, the box runs from the ground to the post tops. The size is set
    // on the collider, so the child keeps its scale.
    blocker->addComponent<BoxCollider>()->setSize({4.1f, 1.2f, 0.12f});
    return g;
}

GameObject* container() {
    GameObject* g = nullptr;
    WorldKit::root("Container", g);
    part(g, "Box", Cube, {0, 1.3f, 0}, {2.44f, 2.6f, 6.06f}, material("RedMetal"), true);
    // The box ends at z 3.03 and the doors span 3.02 to 3.06, so they stand out a little from the
    // front.
    part(g, "Doors", Cube, {0, 1.3f, 3.04f}, {2.3f, 2.4f, 0.04f}, material("Metal"), false);
    return g;
}

GameObject* cone() {
    GameObject* g = nullptr;
    WorldKit::root("TrafficCone", g);
    part(g, "Foot", Cube, {0, 0.02f, 0}, {0.4f, 0.04f, 0.4f}, material("RedMetal"), false);
    // The only solid part of the cone; it starts at 0.02, inside the foot, to close the joint.
    part(g, "Body", Cylinder, {0, 0.35f, 0}, {0.22f, 0.33f, 0.22f}, material("RedMetal"), true);
    part(g, "Band", Cylinder, {0, 0.45f, 0}, {0.2f, 0.05f, 0.2f}, WorldKit::colour(Color::white()), false);
    return g;
}

GameObject* crate() {
    GameObject* g = nullptr;
    WorldKit::root("Crate", g);
    part(g, "Box", Cube, {0, 0.5f, 0}, {1, 1, 1}, material("Wood"), true);
    return g;
}

GameObject* lamp() {
    GameObject* g = nullptr;
    WorldKit::root("Lamp", g);
    // Runs from the ground to y 6, where the arm starts just behind the pole and reaches z 1.3,
    // beyond the lamp head at 1.2.
    part(g, "Pole", Cylinder, {0, 3, 0}, {0.2f, 3, 0.2f}, material("Metal"), true);
    part(g, "Arm", Cube, {0, 6.0f, 0.6f}, {0.12f, 0.12f, 1.4f}, material("Metal"), false);
    part(g, "Light", Sphere, {0, 5.9f, 1.2f}, {0.6f, 0.3f, 0.6f}, WorldKit::colour(Color(1, 0.95f, 0.7f, 1)), false);
    // The lamp position lies inside the visible head, 0.02 below its centre. Move the two
    // together, or the light will no longer come from the bulb.
    EnvironmentContent::addNightLamp(g, {0, 5.88f, 1.2f}, 0.62f, 9.0f, Color(1.0f, 0.78f, 0.45f, 1.0f));
    return g;
}

GameObject* placedTree(const char* uid, int kind) {
    GameObject* g = nullptr;
    WorldKit::root(uid, g);
    // Passing g puts the tree parts directly under the placed object, with no second template root
    // in between. The returned pointer is g again and can be ignored.
    WorldContent::treeModel(kind, g);
    return g;
}
}  // namespace

namespace WorldContent {

const char* treeKindName(int kind) {
    // The order must follow the cases in treeModel() and the kinds passed in trees(). Raising
    // treeKindCount without adding a name would leave a null entry.
    static const char* names[treeKindCount] = {"Pine", "Broadleaf", "Birch", "Bush"};
    // A kind outside the range is named "Pine", matching the default case of treeModel(), so name
    // and shape agree.
    return kind >= 0 && kind < treeKindCount ? names[kind] : "Pine";
}

GameObject* treeModel(int kind, GameObject* parent) {
    // A given parent is filled and returned as it is; only a null one leads to a new root, such as
    // "Tree Birch" for kind 2.
    GameObject* g = parent ? parent : GameObject::createTemplate(std::string("Tree ") + treeKindName(kind));
    switch (kind) {
        case 1:  // broadleaf: a thick trunk and a wide round crown
            part(g, "Trunk", Cylinder, {0, 2.0f, 0}, {0.5f, 2.0f, 0.5f}, material("Bark"), true);
            // The crown spans 3.5 to 8.5 and swallows the trunk top at 4. The smaller sphere is
            // set off centre to break up the round outline.
            part(g, "Crown", Sphere, {0, 6.0f, 0}, {6, 5, 6}, material("Leaves"), false);
            part(g, "CrownTop", Sphere, {0.8f, 8.0f, 0.4f}, {3.5f, 3, 3.5f}, material("Leaves"), false);
            break;
        case 2:  // birch: slim white trunk, narrow light crown
            part(g, "Trunk", Cylinder, {0, 3.0f, 0}, {0.3f, 3.0f, 0.3f}, material("Birch"), true);
            // Spans 5 to 10, so it hides the last unit of the trunk, which ends at 6.
            part(g, "Crown", Sphere, {0, 7.5f, 0}, {3, 5, 3}, material("LightLeaves"), false);
            break;
        case 3:  // bush: no trunk to speak of
            // Neither sphere is solid, so a bush gets no collider, unlike the other kinds, whose
            // trunks have one.
            part(g, "Body", Sphere, {0, 0.8f, 0}, {2.4f, 1.6f, 2.2f}, material("Leaves"), false);
            part(g, "Side", Sphere, {0.7f, 0.6f, 0.3f}, {1.4f, 1.1f, 1.4f}, material("LightLeaves"), false);
            break;
        default:  // pine: tall trunk and three stacked cones (squashed cylinders narrowing upwards)
            part(g, "Trunk", Cylinder, {0, 2.5f, 0}, {0.4f, 2.5f, 0.4f}, material("Bark"), true);
            for (int i = 0; i < 3; ++i) {
                // Widths are 3.2, 2.3 and 1.4 at heights 4.0, 6.2 and 8.4. Each layer is 2.4 tall
                // but only 2.2 above the last, so neighbours overlap by 0.2.
                float s = 3.2f - float(i) * 0.9f;
                part(g, "Crown", Cylinder, {0, 4.0f + float(i) * 2.2f, 0}, {s, 1.2f, s}, material("Pine"), false);
            }
            part(g, "Tip", Sphere, {0, 10.6f, 0}, {0.8f, 1.4f, 0.8f}, material("Pine"), false);
            break;
    }
    return g;
}

const std::vector<Placeable>& props() {
    // Each uid must stay equal to the one its builder passes to WorldKit::root; note that cone()
    // uses "TrafficCone".
    static const std::vector<Placeable> all = {{"Crate", crate},         {"Barrel", barrel},       {"Pallet", pallet},
                                               {"Bench", bench},         {"Fence", fence},         {"Container", container},
                                               {"TrafficCone", cone},    {"Lamp", lamp}};
    return all;
}

const std::vector<Placeable>& trees() {
    // build takes no arguments, so each lambda fixes the uid and kind. The lambdas must not
    // capture anything, or they would no longer convert to the plain function pointer.
    static const std::vector<Placeable> all = {{"TreePine", [] { return placedTree("TreePine", 0); }},
                                               {"TreeBroadleaf", [] { return placedTree("TreeBroadleaf", 1); }},
                                               {"TreeBirch", [] { return placedTree("TreeBirch", 2); }},
                                               {"Bush", [] { return placedTree("Bush", 3); }}};
    return all;
}

}  // namespace WorldContent
