#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

struct PlayerSkins;

// One row of the preview screen: the label of a skin slot of the player and the number of its part,
// with previous/next buttons that step through the slot's parts (wrapping), dress the player with the
// choice and have the preview picture rendered again.
class SkinPartSelector : public engine::Cloneable<SkinPartSelector> {
public:
    const char* typeName() const override { return "SkinPartSelector"; }

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> prevButton;
    engine::Ref<engine::Button> nextButton;

    // Binds the row to the player's slot of that index and shows its current part.
    void setSkins(int slot);
    void next();
    void prev();
    void refresh();
    // The bound slot of the player, or null (no player, or the slot is gone).
    PlayerSkins* skins() const;
    int slot() const { return slot_; }

    void awake() override;

private:
    void step(int by);
    // An index into the player's slots rather than a pointer: the slot list may be reallocated.
    int slot_ = -1;
};
