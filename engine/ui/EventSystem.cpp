/*
 * Each frame the current system handles touches, then the mouse, then the selected object. A
 * pointer has a record, keyed by id, that carries its position, hit, press and drag state from
 * frame to frame. A hit test fills the record, and the press, move and drag steps read it to
 * decide which handlers hear what. The order matters: the hit must be in place before the press
 * step, and the press step picks the drag target that the drag step uses. Enabled systems share
 * one list, and only its front one does this work.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Enabled systems in the order they were enabled. When the front one is disabled it leaves the
// list and the next takes over.
std::vector<EventSystem*>& systems() {
    static std::vector<EventSystem*> s;
    return s;
}

}  // namespace

EventSystem::EventSystem(const EventSystem& other)
    : Cloneable(other), pixelDragThreshold(other.pixelDragThreshold), multiClickTime(other.multiClickTime) {}

EventSystem* EventSystem::current() {
    auto& s = systems();
    return s.empty() ? nullptr : s.front();
}

void EventSystem::onEnable() { systems().push_back(this); }

void EventSystem::onDisable() {
    std::erase(systems(), this);
    // Pointers over or pressing something hear nothing more from this system.
    pointers_.clear();
    mouseHitValid_ = false;
}

// Behaviours answer with their own enabled state as well; any other component counts while its
// object is active in the hierarchy.
bool EventSystem::usable(const Component* c) {
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject() && c->gameObject()->activeInHierarchy();
}

// The scale never drops below 1: for 10 pixels, a 192 dpi screen gives 20, a 72 dpi one still
// gives 10, and so does a dpi reported as 0.
float EventSystem::dragThreshold() const {
    float dpi = Screen::dpi();
    return float(pixelDragThreshold) * (dpi > 0.0f ? std::max(1.0f, dpi / 96.0f) : 1.0f);
}

void EventSystem::setSelectedGameObject(GameObject* go) {
    // A handler that tries to change the selection while these events are going out is ignored, so
    // the calls cannot nest.
    if (selecting_) return;
    if (go == selected_.get()) return;
    selecting_ = true;
    BaseEventData e;
    if (GameObject* old = selected_.get()) execute<DeselectHandler>(old, [&](DeselectHandler& h) { h.onDeselect(e); });
    // Assigned between the two events: deselect handlers still find the old object selected,
    // select handlers already find the new one.
    selected_ = go;
    if (go) execute<SelectHandler>(go, [&](SelectHandler& h) { h.onSelect(e); });
    selecting_ = false;
}

// Answers from the stored hit without testing again, so the result is as old as the pointer's last
// update. An unknown id gives false.
bool EventSystem::isPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second->pointerCurrentRaycast.isUI() && it->second->pointerCurrentRaycast.isValid();
}

std::shared_ptr<PointerEventData> EventSystem::pointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second;
}

namespace {
// The UI hits under `p`, top-most first; with `firstOnly` the walk ends at the first.
void uiHits(Vector2 p, bool firstOnly, std::vector<RaycastResult>& out) {
    // Returning false moves on to the next candidate, so a rejected graphic does not hide those
    // beneath it.
    UISystem::get().visitHitCandidates(p, [&](const UISystem::GraphicEntry& e) {
        // Cheap tests first: the masks' screen rect, the graphic's own flags, the canvas camera's
        // view, then the graphic itself.
        if (e.clipped && !(p.x >= e.clip.xMin() && p.x <= e.clip.xMax() && p.y >= e.clip.yMin() && p.y <= e.clip.yMax()))
            return false;
        Graphic* g = e.graphic;
        if (!g->raycastTarget) return false;
        Camera* cam = e.canvas->eventCamera();
        if (cam && !cam->pixelRect().contains(p)) return false;
        if (!g->raycast(p, cam)) return false;
        // Comes last because it climbs through the parents, which is wasted work for a graphic
        // that was missed anyway.
        if (!CanvasGroup::allowsRaycasts(g->gameObject())) return false;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.screenPosition = p;
        Vector3 w;
        if (RectTransformUtility::screenPointToWorldPointInRectangle(g->rectTransform(), p, cam, w)) r.worldPosition = w;
        r.worldNormal = g->transform()->rotation() * Vector3::back();
        if (cam) r.distance = (w - cam->transform()->position()).magnitude();
        out.push_back(r);
        return firstOnly;
    });
}

// The world colliders' hits under `p`, nearest first.
void worldHits(Vector2 p, std::vector<RaycastResult>& out) {
    std::vector<std::pair<int, RaycastResult>> world;
    for (PhysicsRaycaster* pr : PhysicsRaycaster::active()) {
        RaycastResult r;
        if (pr->raycast(p, r)) world.emplace_back(pr->priority, r);
    }
    // Priority outranks distance: a hit of priority 1 at distance 50 comes before one of priority
    // 0 at distance 2. Full ties keep the order of the raycasters.
    std::stable_sort(world.begin(), world.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second.distance < b.second.distance;
    });
    for (const auto& hit : world) out.push_back(hit.second);
}
}  // namespace

std::vector<RaycastResult> EventSystem::raycastAll(Vector2 p) const {
    std::vector<RaycastResult> out;
    uiHits(p, false, out);
    worldHits(p, out);
    return out;
}

RaycastResult EventSystem::raycast(Vector2 p) const {
    // The UI lies over the world: the top-most UI hit wins before any collider is asked.
    std::vector<RaycastResult> out;
    uiHits(p, true, out);
    if (out.empty()) worldHits(p, out);
    return out.empty() ? RaycastResult{} : out.front();
}

// Finds or makes the record for an id. References to one record stay good while others are added
// or erased, and `created` tells the caller that there is no earlier position to measure a
// movement from.
PointerEventData& EventSystem::data(int id, bool& created) {
    auto& slot = pointers_[id];
    created = !slot;
    if (!slot) {
        slot = std::make_shared<PointerEventData>();
        slot->pointerId = id;
    }
    return *slot;
}

void EventSystem::update() {
    if (current() != this) return;
    processTouches();
    processMouse();
    if (GameObject* sel = selected_.get()) {
        // An object that went inactive loses the selection here. Its handlers are no longer
        // usable, so the deselect event reaches none of them.
        if (!sel->activeInHierarchy()) {
            setSelectedGameObject(nullptr);
        } else {
            BaseEventData e;
            execute<UpdateSelectedHandler>(sel, [&](UpdateSelectedHandler& h) { h.onUpdateSelected(e); });
        }
    }
}

void EventSystem::processMouse() {
    Vector2 pos = Input::mousePosition();
    bool created = false;
    PointerEventData& left = data(PointerEventData::kMouseLeft, created);
    // A new record has no previous position; subtracting would report the whole distance from its
    // default position as movement.
    left.delta = created ? Vector2() : pos - left.position;
    left.position = pos;
    left.scrollDelta = Input::mouseScrollDelta();
    left.button = PointerEventData::InputButton::Left;
    // The walk is skipped when neither the pointer nor anything it could hit has changed; world
    // colliders move without telling the UI, so with a world raycaster it always runs.
    UISystem::get().hitStamp(stampScratch_);
    const bool same = !created && mouseHitValid_ && pos == mouseHitPosition_ && stampScratch_ == mouseStamp_ &&
                      PhysicsRaycaster::active().empty();
    if (!same) {
        left.pointerCurrentRaycast = raycast(pos);
        ++mouseHitTests_;
        // Swapped, not copied: the old stamp's buffer becomes the scratch space for the next
        // frame.
        mouseStamp_.swap(stampScratch_);
        mouseHitPosition_ = pos;
        mouseHitValid_ = true;
    }
    PointerEventData* buttons[3] = {&left, nullptr, nullptr};
    for (int b = 1; b < 3; ++b) {
        // Button 1 gets id -2 and button 2 gets id -3. Separate records keep their presses and
        // drags apart, while the hit is taken from the left button's record to save two more
        // tests.
        PointerEventData& d = data(-1 - b, created);
        d.delta = left.delta;
        d.position = pos;
        d.scrollDelta = {};
        d.button = PointerEventData::InputButton(b);
        d.pointerCurrentRaycast = left.pointerCurrentRaycast;
        buttons[b] = &d;
    }
    // Left: press, hover, drag; then the other buttons share the hover.
    processPress(left, Input::getMouseButtonDown(0), Input::getMouseButtonUp(0));
    processMove(left);
    processDrag(left);
    for (int b = 1; b < 3; ++b) {
        processPress(*buttons[b], Input::getMouseButtonDown(b), Input::getMouseButtonUp(b));
        processDrag(*buttons[b]);
    }
    if (left.isScrolling()) {
        GameObject* over = left.pointerCurrentRaycast.gameObject.get();
        executeHierarchy<ScrollHandler>(over, [&](ScrollHandler& h) { h.onScroll(left); });
    }
}

void EventSystem::processTouches() {
    for (const Touch& t : Input::touches()) {
        bool created = false;
        PointerEventData& d = data(t.fingerId, created);
        d.button = PointerEventData::InputButton::Left;
        // A finger that has just landed, or is seen for the first time, counts as not having
        // moved.
        d.delta = t.phase == TouchPhase::Began || created ? Vector2() : t.deltaPosition;
        d.position = t.position;
        d.scrollDelta = {};
        d.pointerCurrentRaycast = raycast(t.position);
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        processPress(d, t.phase == TouchPhase::Began, released);
        if (!released) {
            processMove(d);
            processDrag(d);
        } else {
            // A lifted finger leaves whatever it was over, and its record goes.
            handleEnterExit(d, nullptr);
            // Must stay the last step, since `d` refers to the record that is dropped here.
            pointers_.erase(t.fingerId);
        }
    }
}

// Compares the nearest select handler at or above the pressed object with the selection. Pressing
// a child of the selected object keeps it; pressing elsewhere, or on nothing, clears it. The
// pressed object is not selected here.
void EventSystem::deselectIfSelectionChanged(GameObject* over) {
    GameObject* selectable = getEventHandler<SelectHandler>(over);
    if (selectable != selected_.get()) setSelectedGameObject(nullptr);
}

// Both flags can be true in one call when a button goes down and up within a frame, so the press
// part has to run before the release part for the click to be found.
void EventSystem::processPress(PointerEventData& d, bool pressed, bool released) {
    GameObject* over = d.pointerCurrentRaycast.gameObject.get();
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        d.useDragThreshold = true;
        d.used = false;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        deselectIfSelectionChanged(over);
        // A finger arrives where it presses.
        if (d.pointerEnter.get() != over) handleEnterExit(d, over);
        GameObject* press = executeHierarchy<PointerDownHandler>(over, [&](PointerDownHandler& h) { h.onPointerDown(d); });
        // With no down handler, the press belongs to the nearest click handler; otherwise a
        // component that handles only clicks would have no press to match on release.
        if (!press) press = getEventHandler<PointerClickHandler>(over);
        float now = Time::unscaledTime();
        // Each gap is measured from the previous press: with 0.3 seconds allowed, presses on one
        // object at 1.0, 1.2 and 1.6 count 1, 2 and then 1 again.
        if (press && press == d.lastPress.get() && now - d.clickTime < multiClickTime) ++d.clickCount;
        else d.clickCount = 1;
        d.clickTime = now;
        d.pointerPress = press;
        d.rawPointerPress = over;
        d.lastPress = press;
        // Chosen once, from where the press began, so the drag stays with this object when the
        // pointer moves off it.
        d.pointerDrag = getEventHandler<DragHandler>(over);
        if (GameObject* drag = d.pointerDrag.get())
            execute<InitializePotentialDragHandler>(drag, [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(d); });
    }
    if (released) {
        // The up event goes to the pressed object wherever the pointer is now. The click also
        // needs that object to be the nearest click handler under the pointer.
        if (GameObject* press = d.pointerPress.get()) execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.onPointerUp(d); });
        GameObject* clickHandler = getEventHandler<PointerClickHandler>(over);
        // Read again, because the up handler was given the record and may have changed it.
        GameObject* press = d.pointerPress.get();
        if (press && press == clickHandler && d.eligibleForClick) {
            execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.onPointerClick(d); });
        } else if (d.pointerDrag && d.dragging) {
            // The drop is sent before the end of the drag, while `pointerDrag` still names the
            // object being dropped.
            executeHierarchy<DropHandler>(over, [&](DropHandler& h) { h.onDrop(d); });
        }
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
        if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging)
            execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.onEndDrag(d); });
        d.dragging = false;
        d.pointerDrag = nullptr;
        if (over != d.pointerEnter.get()) handleEnterExit(d, over);
    }
}

void EventSystem::processMove(PointerEventData& d) { handleEnterExit(d, d.pointerCurrentRaycast.gameObject.get()); }

void EventSystem::processDrag(PointerEventData& d) {
    // Moving past the threshold while pressed is a drag, not a tap: no click follows.
    float threshold = dragThreshold();
    // Squares are compared, which spares a root: with a threshold of 10, a move of (6, 8) gives
    // 100 and is just enough.
    bool pastThreshold = (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold;
    if (d.eligibleForClick && pastThreshold) d.eligibleForClick = false;
    GameObject* drag = d.pointerDrag.get();
    // A pointer that rests sends no drag events, but `dragging` stays set and the drag resumes
    // with the next movement.
    if (!drag || !d.isPointerMoving()) return;
    // A handler can clear `useDragThreshold` when the potential drag is announced; the drag then
    // begins with the first movement.
    if (!d.dragging && (!d.useDragThreshold || pastThreshold)) {
        execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.onBeginDrag(d); });
        d.dragging = true;
        d.eligibleForClick = false;
    }
    if (!d.dragging) return;
    // When a drag runs on another object, such as a list around a pressed button, the button gets
    // its up event now and is forgotten, so the release sends it neither a second up nor a click.
    if (GameObject* press = d.pointerPress.get(); press && press != drag) {
        execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.onPointerUp(d); });
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // Fetched again, since the handlers called above may have cleared the drag target.
    if ((drag = d.pointerDrag.get())) execute<DragHandler>(drag, [&](DragHandler& h) { h.onDrag(d); });
}

// Sends exits from the old object upwards, then enters from the new one upwards, both stopping
// below the shared parent. Going from panel/list/row to panel/button exits row and list, enters
// button and leaves panel alone. A null target exits the whole chain.
void EventSystem::handleEnterExit(PointerEventData& d, GameObject* target) {
    GameObject* old = d.pointerEnter.get();
    if (old == target) return;
    // The nearest object both are under: it and its parents stay entered.
    GameObject* common = nullptr;
    if (old && target)
        for (GameObject* a = old; a && !common; a = a->parentObject())
            for (GameObject* b = target; b; b = b->parentObject())
                if (a == b) {
                    common = a;
                    break;
                }
    // Both chains are collected before any event goes out, because a handler may reparent or
    // destroy objects; entries whose object is gone are skipped.
    std::vector<Ref<GameObject>> leaving, entering;
    for (GameObject* a = old; a && a != common; a = a->parentObject()) leaving.emplace_back(a);
    for (GameObject* b = target; b && b != common; b = b->parentObject()) entering.emplace_back(b);
    // Stored first, so that handlers reading the record already see the new target.
    d.pointerEnter = target;
    for (auto& g : leaving)
        if (g) execute<PointerExitHandler>(g.get(), [&](PointerExitHandler& h) { h.onPointerExit(d); });
    for (auto& g : entering)
        if (g) execute<PointerEnterHandler>(g.get(), [&](PointerEnterHandler& h) { h.onPointerEnter(d); });
}

}  // namespace engine
