#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/UIHitState.h"

namespace engine {

class GameObject;

// Common opacity and input switches for a subtree. Alpha multiplies into every graphic below; a group
// that is not interactable makes the selectables below it non-interactable; one that does not block
// raycasts lets pointers through its graphics. `ignoreParentGroups` stops the effect of groups above.
class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    const char* typeName() const override { return "CanvasGroup"; }

    float alpha() const { return alpha_; }
    void setAlpha(float a);
    bool interactable = true;
    HitSwitch blocksRaycasts = true;
    HitSwitch ignoreParentGroups = false;

    // The combined effect of the enabled groups on `go` and above it.
    static float alphaOf(const GameObject* go);
    static bool allowsInteraction(const GameObject* go);
    static bool allowsRaycasts(const GameObject* go);

protected:
    // A group switched on or off changes what pointers pass.
    void onEnable() override { UIHitState::changed(); }
    void onDisable() override { UIHitState::changed(); }

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
