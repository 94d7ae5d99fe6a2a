#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

// What a clickable world object offers the pointer selection: the camera glides to its view when it
// is focused and back when it is let go (ClickableWorldObject answers it).
class PointerFocusTarget {
public:
    virtual ~PointerFocusTarget() = default;
    virtual void focusView() = 0;
    virtual void unfocusView() = 0;
};

// What the pointer is over, dragging and has focused among the clickable world objects (the
// workshop's parts, the editor's objects); the clickables set the hovered and dragged ones
// themselves. Focusing one glides the camera to its view and releases the previous object's view.
// Enabling it makes it the instance with nothing focused.
class EditorPointerSelection : public engine::Cloneable<EditorPointerSelection>,
                               public engine::SingleInstance<EditorPointerSelection> {
public:
    const char* typeName() const override { return "EditorPointerSelection"; }

    engine::Component* hovered() const { return hovered_.get(); }
    engine::Component* dragged() const { return dragged_.get(); }
    engine::Component* focused() const { return focused_.get(); }
    // A component that is a PointerFocusTarget, or null.
    void setHovered(engine::Component* o) { hovered_ = o; }
    void setDragged(engine::Component* o) { dragged_ = o; }
    // Releases the previous object's view and focuses on the new one (null: nothing focused).
    void setFocused(engine::Component* o);

    void awake() override { claimInstance(); }
    void onEnable() override;
    void onDestroy() override { releaseInstance(); }

private:
    engine::Ref<engine::Component> hovered_;
    engine::Ref<engine::Component> dragged_;
    engine::Ref<engine::Component> focused_;
};
