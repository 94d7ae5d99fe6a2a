#pragma once
#include <memory>
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
class Graphic;

// What a pointer hit this frame: a UI graphic or a world collider (then with the world point).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;          // set for UI hits
    Vector3 worldPosition;
    Vector3 worldNormal;
    float distance = 0.0f;
    Vector2 screenPosition;
    bool isValid() const { return bool(gameObject); }
    bool isUI() const { return bool(graphic); }
};

// The live record of one pointer: the mouse (ids -1, -2, -3 for the left, right and middle button,
// sharing one position) or a finger (its fingerId). The event system updates the same record every
// frame, so a handler may keep it (`shared_from_this`) and read the pointer's current state later.
class PointerEventData : public std::enable_shared_from_this<PointerEventData> {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    static constexpr int kMouseLeft = -1;
    static constexpr int kMouseRight = -2;
    static constexpr int kMouseMiddle = -3;

    int pointerId = kMouseLeft;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    int clickCount = 0;
    float clickTime = -1.0f;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    // Set by a handler that takes the event (a sink): nothing to do with delivery order here.
    bool used = false;
    Ref<GameObject> pointerEnter;   // the object under the pointer that got the enter event
    Ref<GameObject> pointerPress;   // the object that took the press (handles the click)
    Ref<GameObject> rawPointerPress;  // what was under the pointer when it was pressed
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool isPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool isScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
    void use() { used = true; }
};

// The event of selection changes (select, deselect, update selected).
struct BaseEventData {
    bool used = false;
    void use() { used = true; }
};

}  // namespace engine
