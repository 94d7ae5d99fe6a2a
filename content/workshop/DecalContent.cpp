/*
 * Paints the built-in decal pictures from small functions of u and v, and builds the two templates
 * that the decal mods work with. Each shape function gives white inside the shape and transparent
 * white outside; paint samples it into a texture, which becomes a sprite in the group. Both
 * builders are registered by path, and the group's path is the one vehicle fitting falls back to.
 */
#include <cmath>

#include "content/ContentRegistration.h"
#include "content/workshop/WorkshopContent.h"
#include "engine/core/GameObject.h"
#include "engine/render/Projector.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "vehicles/workshop/DecalMod.h"
#include "vehicles/workshop/PlacedDecal.h"

// The decal template "Mod/Decal" and the built-in decal pictures "Mod/DecalGroupDefault".

using engine::Color;
using engine::GameObject;
using WorkshopContent::paint;
using WorkshopContent::Pattern;

namespace {

// Decal pictures: a shape on transparent ground.
Color star(float u, float v) {
    // The rim's distance from the centre swings between 0.04 and 0.40 five times per turn, which
    // gives five points. At angle 0 it is 0.40, so that tip ends at u = 0.9, inside the picture.
    float x = u - 0.5f, y = v - 0.5f;
    float r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
    float edge = 0.22f + 0.18f * std::cos(5.0f * a);
    return r < edge ? Color::white() : Color(1, 1, 1, 0);
}
Color arrow(float u, float v) {
    bool shaft = u > 0.1f && u < 0.6f && std::fabs(v - 0.5f) < 0.1f;
    // The head's half width shrinks from 0.315 at u = 0.6 to nothing at 0.95. The shaft stops
    // exactly where the head begins, so no gap shows.
    bool head = u >= 0.6f && u < 0.95f && std::fabs(v - 0.5f) < (0.95f - u) * 0.9f;
    return shaft || head ? Color::white() : Color(1, 1, 1, 0);
}
Color ring(float u, float v) {
    float x = u - 0.5f, y = v - 0.5f, r = std::sqrt(x * x + y * y);
    return r > 0.3f && r < 0.45f ? Color::white() : Color(1, 1, 1, 0);
}

GameObject* buildDecal() {
    GameObject* o = GameObject::createTemplate("Decal");
    auto* projector = o->addComponent<engine::Projector>();
    // The decal sits on the surface and looks into it: a thin slab on both sides takes the picture.
    projector->setOrthographic(true);
    // A near plane behind the origin works only because the projection is orthographic. Together
    // the planes give a slab 0.5 deep.
    projector->setNearClipPlane(-0.25f);
    projector->setFarClipPlane(0.25f);
    auto* decal = o->addComponent<PlacedDecal>();
    decal->projector = projector;
    GameObject* dragHandle = GameObject::create("DragButton", o->transform());
    GameObject* rotateHandle = GameObject::create("RotateButton", o->transform());
    rotateHandle->transform()->setLocalPosition({0.5f, 0.5f, 0});
    // Both handles start hidden; PlacedDecal gets pointers to them below.
    dragHandle->setActive(false);
    rotateHandle->setActive(false);
    decal->dragButton = dragHandle;
    decal->rotateButton = rotateHandle;
    return o;
}

GameObject* buildDecalGroup() {
    GameObject* o = GameObject::createTemplate("DecalGroupDefault");
    auto* group = o->addComponent<DecalGroup>();
    struct Def {
        const char* id;
        Pattern pattern;
        int value;
        bool hasColor;
    };
    const Def defs[] = {{"Star", star, 150, true}, {"Arrow", arrow, 100, true}, {"Ring", ring, 120, true}};
    for (const Def& d : defs)
        group->decals.push_back({d.id, d.value, engine::Sprite::fromTexture(paint(256, d.pattern)), d.hasColor, 0});
    return o;
}

void registerAll() {
    engine::Resources::registerTemplate("Mod/Decal", buildDecal);
    engine::Resources::registerTemplate("Mod/DecalGroupDefault", buildDecalGroup);
}

const ContentRegistration registration(registerAll);

}  // namespace
