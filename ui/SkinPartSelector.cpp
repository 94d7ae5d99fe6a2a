/*
 * Steps one skin slot of the player through its parts. Both buttons end in step, which looks the
 * slot up afresh through skins, moves its index, applies the choice and refreshes the label and
 * preview. With no player or an index out of range, skins gives null and step does nothing.
 */
#include "ui/SkinPartSelector.h"

#include <string>

#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "environment/player/Player.h"
#include "ui/PreviewScreen.h"

void SkinPartSelector::awake() {
    engine::Ref<SkinPartSelector> self(this);
    auto bind = [&](engine::Button* b, void (SkinPartSelector::*action)()) {
        if (b)
            b->onClick.addListener([self, action] {
                if (SkinPartSelector* s = self.get()) (s->*action)();
            });
    };
    bind(prevButton.get(), &SkinPartSelector::prev);
    bind(nextButton.get(), &SkinPartSelector::next);
}

PlayerSkins* SkinPartSelector::skins() const {
    Player* p = Player::instance;
    if (!p || slot_ < 0 || slot_ >= static_cast<int>(p->skins.size())) return nullptr;
    return &p->skins[static_cast<size_t>(slot_)];
}

void SkinPartSelector::setSkins(int slot) {
    slot_ = slot;
    refresh();
}

void SkinPartSelector::next() { step(1); }
void SkinPartSelector::prev() { step(-1); }

void SkinPartSelector::step(int by) {
    PlayerSkins* s = skins();
    // A slot without parts has nothing to step through.
    if (!s || s->skins.empty()) return;
    int n = static_cast<int>(s->skins.size());
    // In C++ the remainder of a negative number is not positive, hence the added n: with 3 parts,
    // back from 0 gives -1, then 2.
    s->actual = ((s->actual + by) % n + n) % n;
    // The choice is kept with the player's other state ("Player_skin_" keys) when the profile saves.
    Player::instance->applySkins();
    refresh();
}

void SkinPartSelector::refresh() {
    PlayerSkins* s = skins();
    // Parts are counted from 0 but shown from 1; without a slot the label is emptied.
    if (engine::Text* t = text.get())
        t->setText(s ? Localization::translate(s->showName) + ": " + std::to_string(s->actual + 1) : std::string());
    if (PreviewScreen* screen = PreviewScreen::instance) screen->invalidatePreview();
}
