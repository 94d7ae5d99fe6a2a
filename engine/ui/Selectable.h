#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

// Base of the controls: tracks hover, press and selection and tints `targetGraphic` by state. A
// control is interactable when its own flag is set and every CanvasGroup above allows interaction.
class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Selectable() = default;
    // A copy starts unpressed and unhovered.
    Selectable(const Selectable& other);

    bool interactable() const { return interactable_; }
    void setInteractable(bool v) { interactable_ = v; }
    bool isInteractable() const;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g);

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    // Makes this the event system's selection.
    void select();

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onSelect(BaseEventData& e) override;
    void onDeselect(BaseEventData& e) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    // The visuals for a state (colour tint by default); `instant` skips the fade.
    virtual void doStateTransition(SelectionState state, bool instant);
    void refreshState(bool instant);

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    int shownState_ = -1;
};

}  // namespace engine
