#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Turns the mouse and the touches into pointer events, once per frame in its update. Each pointer is
// hit-tested against the UI's raycast-target graphics, top-most first (canvas order, then hierarchy
// order; CanvasGroups that do not block raycasts and masks respected), then against world colliders
// through every PhysicsRaycaster. Events go to the hit object or the nearest parent that handles
// them. A click needs press and release on the same handler and no drag in between (a drag begins
// once the pointer moved `pixelDragThreshold` pixels, scaled by the screen's dpi over 96).
// Exactly one event system works at a time: the first enabled (`current()`).
class EventSystem : public Cloneable<EventSystem> {
public:
    EventSystem() = default;
    // A copy starts without pointers or a selection.
    EventSystem(const EventSystem& other);
    const char* typeName() const override { return "EventSystem"; }

    static EventSystem* current();

    int pixelDragThreshold = 10;
    float dragThreshold() const;
    // Seconds between two clicks that count as a double click.
    float multiClickTime = 0.3f;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Sends deselect to the previous selection and select to the new one.
    void setSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return selecting_; }

    // Whether the pointer's last hit was a UI element (world colliders do not count).
    bool isPointerOverGameObject(int pointerId = PointerEventData::kMouseLeft) const;
    // Every hit under a screen point, top-most first: UI graphics, then world colliders by distance.
    std::vector<RaycastResult> raycastAll(Vector2 screenPosition) const;
    // The top-most hit (invalid when nothing is there).
    RaycastResult raycast(Vector2 screenPosition) const;
    // How many times the mouse pointer was hit-tested; a still pointer over an unchanged UI (and no
    // world raycaster) keeps its last hit instead.
    std::uint64_t mouseHitTests() const { return mouseHitTests_; }
    // The live record of a pointer (null when it has none yet).
    std::shared_ptr<PointerEventData> pointerData(int pointerId) const;

    // The enabled handler of H on `go` itself (null when none).
    template <class H>
    static H* handlerOn(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return nullptr;
        for (auto& c : go->components())
            if (auto* h = dynamic_cast<H*>(c.get()); h && usable(c.get())) return h;
        return nullptr;
    }
    // The nearest object from `go` upwards that handles H.
    template <class H>
    static GameObject* getEventHandler(GameObject* go) {
        for (GameObject* g = go; g; g = g->parentObject())
            if (handlerOn<H>(g)) return g;
        return nullptr;
    }
    // Calls `fn` on every enabled H of `go`; true when there was one.
    template <class H, class F>
    static bool execute(GameObject* go, F&& fn) {
        if (!go) return false;
        std::vector<std::pair<Ref<Component>, H*>> targets;
        for (auto& c : go->components())
            if (auto* h = dynamic_cast<H*>(c.get()); h && usable(c.get())) targets.emplace_back(c.get(), h);
        for (auto& [ref, h] : targets)
            if (ref && usable(ref.get())) fn(*h);
        return !targets.empty();
    }
    // `execute` on the nearest handler from `go` upwards; returns the object that handled it.
    template <class H, class F>
    static GameObject* executeHierarchy(GameObject* go, F&& fn) {
        GameObject* target = getEventHandler<H>(go);
        if (target) execute<H>(target, fn);
        return target;
    }

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    static bool usable(const Component* c);
    PointerEventData& data(int id, bool& created);
    void processMouse();
    void processTouches();
    void processPress(PointerEventData& d, bool pressed, bool released);
    void processMove(PointerEventData& d);
    void processDrag(PointerEventData& d);
    void handleEnterExit(PointerEventData& d, GameObject* target);
    void deselectIfSelectionChanged(GameObject* over);

    std::map<int, std::shared_ptr<PointerEventData>> pointers_;
    // What the mouse's last hit test saw (see UISystem::hitStamp); valid while `mouseHitValid_`.
    std::vector<std::uint64_t> mouseStamp_, stampScratch_;
    Vector2 mouseHitPosition_;
    bool mouseHitValid_ = false;
    std::uint64_t mouseHitTests_ = 0;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

}  // namespace engine
