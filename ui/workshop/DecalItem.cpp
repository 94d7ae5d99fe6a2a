/*
 * Shows one catalogue entry as a tile and turns the end of a drag into a decal on the vehicle. The
 * tile stores only its panel and the entry's id; decal() finds the entry through the panel's mod
 * on every use. Buying and placing change the count in that entry, then refresh the tile.
 */
#include "ui/workshop/DecalItem.h"

#include <cmath>
#include <string>

#include "career/PriceLabel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "ui/workshop/DecalEditorPanel.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/DecalMod.h"

using namespace engine;

void DecalItem::bind(DecalEditorPanel* panel, const std::string& decalId) {
    panel_ = panel;
    decalId_ = decalId;
    // The lookup uses the panel and id stored just above, so they must be set first.
    ModDecalInfo* info = decal();
    if (!info) return;
    if (Image* img = image.get()) img->setSprite(info->sprite);
    workshopui::setShown(moneyView, true);
    if (Text* t = moneyText.get()) t->setText(PriceLabel::priceText(info->value));
    refreshCount();
}

// Null when the panel is gone, shows no decal mod, or the mod returns no entry for the id; callers
// check for it.
ModDecalInfo* DecalItem::decal() const {
    DecalEditorPanel* panel = panel_.get();
    DecalMod* mod = panel ? panel->decalMod() : nullptr;
    return mod ? mod->getDecalInfo(decalId_) : nullptr;
}

void DecalItem::refreshCount() {
    ModDecalInfo* info = decal();
    if (!info) return;
    // The badge hides at zero and below: placing one with none held gives -1 and no badge, and
    // buying one brings it back to 0, still hidden.
    workshopui::setShown(countView, info->count > 0);
    if (Text* t = countText.get()) t->setText(std::to_string(info->count));
}

void DecalItem::buy() {
    ModDecalInfo* info = decal();
    if (!info) return;
    ++info->count;
    refreshCount();
}

// False leaves the count untouched: it drops only after the mod has spawned the decal. The up
// direction switches once the surface normal is within about 26 degrees of vertical (cosine above
// 0.9), as world up would then run almost along the normal.
bool DecalItem::placeDecal(Vector2 screenPoint) {
    DecalEditorPanel* panel = panel_.get();
    DecalMod* mod = panel ? panel->decalMod() : nullptr;
    ModDecalInfo* info = decal();
    Camera* cam = Camera::main();
    if (!mod || !info || !cam) return false;
    Ray ray = cam->screenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    RaycastHit hit;
    if (!PhysicsWorld::get().raycast(ray, hit, 999.0f, LayerMask::getMask({"DecalArea"}))) return false;
    // A decal on a roof or a floor takes its up from the vehicle's length instead.
    Vector3 up = std::fabs(hit.normal.y) > 0.9f ? Vector3::forward() : Vector3::up();
    if (!mod->spawnDecal(info, hit.point, hit.normal, up)) return false;
    // Decals used beyond those held go below zero; the workshop settles them.
    --info->count;
    refreshCount();
    return true;
}

void DecalItem::onEndDrag(PointerEventData& e) { placeDecal(e.position); }

void DecalItem::awake() { workshopui::bindClick(buyButton.get(), this, &DecalItem::buy); }
