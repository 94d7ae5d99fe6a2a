#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider;
}
class Player;

// Tells whether the player stands inside a box zone (its x-z footprint; height is ignored), and, with
// `shouldStopped`, only while the player stands still. `fired` is the latch of whoever reacts to it
// (a door area reports an entry once); it clears when the player is out again.
class PlayerZoneTrigger : public engine::Cloneable<PlayerZoneTrigger> {
public:
    bool shouldStopped = true;
    engine::Ref<Player> player;
    engine::Ref<engine::BoxCollider> box;
    bool fired = false;

    const char* typeName() const override { return "PlayerZoneTrigger"; }

    // Whether the player is inside now; with `latch`, true once per stay.
    bool checkTriggered(bool latch);

    void start() override;
    void fixedUpdate() override;
};
