#pragma once
// What the on-screen controls share about pointers. They read only the event system's pointer
// events, which carry the mouse and every finger alike, so a desktop mouse drives them as one finger
// (the left button; the right and middle buttons are not fingers) and needs no emulated touches.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

namespace controlpointer {

// A finger, or the mouse's left button.
inline bool isFinger(const engine::PointerEventData& e) {
    return e.button == engine::PointerEventData::InputButton::Left;
}

// The camera screen points go through for this object's canvas (null for overlay canvases).
inline engine::Camera* eventCamera(const engine::GameObject* go) {
    auto* canvas = go ? go->getComponentInParent<engine::Canvas>(true) : nullptr;
    return canvas ? canvas->eventCamera() : nullptr;
}

// The two halves of a named axis ("Steer" -> "Steer+", "Steer-"); an empty name gives empty halves.
inline void axisHalves(const std::string& axis, std::string& positive, std::string& negative) {
    positive = axis.empty() ? std::string() : axis + "+";
    negative = axis.empty() ? std::string() : axis + "-";
}

}  // namespace controlpointer
