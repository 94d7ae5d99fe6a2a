/*
 * Opens and closes the dressing screen and builds its rows. show() makes the character display all
 * its skins, replaces the old selectors with one per skin slot, then points the picture at the
 * player and asks for a new render. hide() must follow to take back the forced display, since the
 * flag lives on the player and not on this screen.
 */
#include "ui/PreviewScreen.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "environment/player/Player.h"
#include "ui/ObjectIconRenderer.h"
#include "ui/SkinPartSelector.h"

void PreviewScreen::awake() {
    instance = this;
    if (SkinPartSelector* b = baseItem.get()) b->gameObject()->setActive(false);
}

void PreviewScreen::onDestroy() {
    if (instance == this) instance = nullptr;
}

void PreviewScreen::show() {
    Player* player = Player::instance;
    if (player) {
        // The flag is set before applySkins(), which is called to put it into effect.
        player->forceShowSkins = true;
        player->applySkins();
    }
    if (engine::GameObject* s = screen.get()) s->setActive(true);
    engine::Transform* into = view.get();
    if (!into) return;
    // Now, not at the end of the frame: the new rows must not sit beside the old ones.
    std::vector<engine::GameObject*> old;
    // The template may itself be a child of the view, so it is left out of the rows to destroy.
    for (engine::Transform* c : into->children())
        if (!baseItem || c->gameObject() != baseItem->gameObject()) old.push_back(c->gameObject());
    for (engine::GameObject* o : old) engine::destroyImmediate(o);
    if (SkinPartSelector* tpl = baseItem.get(); tpl && player)
        for (size_t i = 0; i < player->skins.size(); ++i) {
            SkinPartSelector* row = engine::instantiate(tpl, into);
            row->gameObject()->setName("Skin_" + player->skins[i].name);
            row->setSkins(static_cast<int>(i));
            // The template is kept inactive, so each copy is switched on by hand, after its slot
            // index is set.
            row->gameObject()->setActive(true);
        }
    if (ObjectIconRenderer* icon = bakeImage.get()) {
        icon->o = player ? player->gameObject() : nullptr;
        icon->invalidate();
    }
}

void PreviewScreen::hide() {
    if (Player* player = Player::instance) {
        player->forceShowSkins = false;
        player->applySkins();
    }
    if (engine::GameObject* s = screen.get()) s->setActive(false);
}

void PreviewScreen::invalidatePreview() {
    if (ObjectIconRenderer* icon = bakeImage.get()) icon->invalidate();
}
