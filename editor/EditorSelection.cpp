/*
 * Keeps the list of selected elements, runs the editor's commands on it and turns viewport input
 * into camera events and clicks. A press travels through EditorViewportInput::update to the
 * camera; a left press that never became a drag ends in clickAt, which casts a ray and selects
 * what it finds. Changes to the selection finish with updateGizmo and refreshPanels, so the gizmo
 * and the inspector follow the list. The list holds references that may have become null, and
 * elements() passes on just the live ones, without repeats.
 */
#include "editor/EditorSelection.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/runtime/HostRegistry.h"
#include "editor/EditorCamera.h"
#include "editor/EditorElement.h"
#include "editor/EditorHost.h"
#include "editor/LandmarkPoint.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"

using engine::Input;
using engine::KeyCode;
using engine::Matrix4x4;
using engine::Vector3;

// update() asks this first, so typing digits or pressing Delete in a text field does not switch
// the gizmo or remove elements.
bool EditorSelection::textFieldFocused() {
    engine::EventSystem* es = engine::EventSystem::current();
    engine::GameObject* g = es ? es->currentSelectedGameObject() : nullptr;
    auto* field = g ? g->getComponent<engine::InputField>() : nullptr;
    return field && field->isFocused();
}

void EditorSelection::setEditMode(std::int32_t mode) {
    editMode_ = mode;
    // Clearing the selection runs refreshPanels, which sets the mode back to 1 when exactly one
    // element is selected. The list is empty by then, so the mode stored above stands.
    if (mode != 1) selectElement(nullptr);
    if (mode != 2) host<EditorHost>().setBrushMode(0);
    host<EditorHost>().hidePanels();
}

void EditorSelection::setGizmoMode(std::int32_t mode) {
    gizmoMode_ = mode;
    // At most one group of arrows is on; a mode outside 0 to 2 hides all three.
    if (auto* g = arrowsPos.get()) g->setActive(mode == 0);
    if (auto* g = arrowsRot.get()) g->setActive(mode == 1);
    if (auto* g = arrowsScale.get()) g->setActive(mode == 2);
}

void EditorSelection::start() {
    if (!isEditor) return;
    setGizmoMode(0);
    setEditMode(0);
    updateGizmo();
}

void EditorSelection::selectElement(engine::Component* element) {
    // A held left Shift adds to the selection, otherwise it starts anew. Null clears it even with
    // Shift held. Clicking an element that is already selected with Shift keeps it selected.
    if (!element || !Input::getKey(KeyCode::LeftShift)) selecteds.clear();
    // The handles act on a landmark before the elements, so one left selected here would take the
    // next drag.
    selectedLandmark = nullptr;
    if (element && !isSelected(element)) selecteds.emplace_back(element);
    updateGizmo();
    refreshPanels();
}

void EditorSelection::selectLandmark(LandmarkPoint* landmark) {
    // The element list is kept; the landmark merely takes precedence over it in the gizmo and the
    // handles.
    selectedLandmark = landmark;
    updateGizmo();
    refreshPanels();
}

bool EditorSelection::isSelected(const engine::Component* element) const {
    return element && std::any_of(selecteds.begin(), selecteds.end(), [&](const auto& r) { return r.get() == element; });
}

std::vector<EditorElement*> EditorSelection::elements() const {
    // Keeps the order of selection, which the move handle relies on to pair elements with their
    // start positions.
    std::vector<EditorElement*> out;
    for (const auto& r : selecteds)
        if (EditorElement* e = EditorElement::of(r.get()); e && std::find(out.begin(), out.end(), e) == out.end())
            out.push_back(e);
    return out;
}

void EditorSelection::refreshPanels() {
    host<EditorHost>().hidePanels();
    // The inspector shows one live element; with several selected, or a landmark, the panels stay
    // hidden.
    if (selectedLandmark || selecteds.size() != 1 || !selecteds.front()) return;
    // setEditMode(1) keeps the selection and hides the panels again, so the inspector opens after it.
    editMode_ = 1;
    host<EditorHost>().setBrushMode(0);
    host<EditorHost>().showObjectPanel(selecteds.front().get());
}

void EditorSelection::updateGizmo() {
    LandmarkPoint* landmark = selectedLandmark.get();
    EditorElement* pivot = nullptr;
    // The first pivot object in selection order carries the gizmo; without one, and without a
    // landmark, the gizmo is hidden.
    for (EditorElement* e : elements())
        if (e->isPivotObject()) {
            pivot = e;
            break;
        }
    const bool shown = landmark || pivot;
    // The arrows are switched only when the state changes, as this runs on every step of a gizmo
    // drag.
    if (shown != gizmoShown_) {
        gizmoShown_ = shown;
        if (auto* g = arrows.get()) g->setActive(shown);
    }
    if (!shown) return;
    engine::GameObject* g = arrows.get();
    if (!g) return;
    if (landmark) {
        g->transform()->setPositionAndRotation(
            landmark->transform()->position(),
            engine::Quaternion::lookRotation(landmark->transform()->forward(), landmark->transform()->up()));
    } else {
        const engine::Quaternion q = pivot->elementRotation();
        g->transform()->setPositionAndRotation(pivot->elementPosition(), engine::Quaternion::lookRotation(q * Vector3::forward(), q * Vector3::up()));
    }
}

void EditorSelection::applySnap() {
    Matrix4x4 a, b;
    bool found = false;
    const std::vector<EditorElement*> all = elements();
    // The first element that finds a partner decides for the whole selection; later ones are not
    // asked.
    for (EditorElement* e : all)
        if (e->findSnapPoses(a, b)) {
            found = true;
            break;
        }
    if (!found) return;
    // The transform that carries the snapping part from its pose now to its target. With the part
    // at x = 4, the target at x = 5 and equal rotations, it is a shift of +1 along x. Applying the
    // same transform to every element keeps their arrangement to each other.
    const Matrix4x4 c = b * a.inverse();
    for (EditorElement* e : all) {
        const Matrix4x4 m = c * e->elementMatrix();
        // The image of the origin is the new position. Position and rotation are all that is
        // handed over, so the scale is not set here.
        e->setElementPose(m.multiplyPoint3x4({0, 0, 0}), m.rotation());
    }
}

void EditorSelection::nudge(Vector3 step) {
    for (EditorElement* e : elements()) e->nudgeAlongView(step);
    updateGizmo();
}

void EditorSelection::deleteSelected() {
    // Each element once, however often it was clicked; one that a removal before it took along (a
    // road on a removed node) is gone from the list by then.
    std::vector<engine::Ref<engine::Component>> doomed = selecteds;
    // Emptied before the removals, which work from the copy, so nothing that runs during them
    // finds a doomed element still selected.
    selecteds.clear();
    std::set<const engine::Component*> done;
    for (const auto& r : doomed) {
        engine::Component* c = r.get();
        if (!c || !done.insert(c).second) continue;
        if (EditorElement* e = EditorElement::of(c)) e->removeElement();
    }
    // The list is empty already; this call drops the landmark and brings the gizmo and the panels
    // up to date.
    selectElement(nullptr);
}

void EditorSelection::duplicateSelected() {
    std::vector<engine::Component*> sources;
    for (const auto& r : selecteds)
        if (r && std::find(sources.begin(), sources.end(), r.get()) == sources.end()) sources.push_back(r.get());
    if (sources.empty()) return;
    std::vector<engine::Component*> copies = host<EditorHost>().duplicate(sources);
    // The copies take the place of the originals, so the next drag moves the copies. If the host
    // answers with none, as the null host does, nothing stays selected.
    selecteds.clear();
    selectedLandmark = nullptr;
    for (engine::Component* c : copies)
        if (c && !isSelected(c)) selecteds.emplace_back(c);
    updateGizmo();
    refreshPanels();
}

void EditorSelection::update() {
    if (!isEditor) return;
    if (textFieldFocused()) return;
    if (Input::getKeyDown(KeyCode::Alpha1)) setGizmoMode(0);
    if (Input::getKeyDown(KeyCode::Alpha2)) setGizmoMode(1);
    if (Input::getKeyDown(KeyCode::Alpha3)) setGizmoMode(2);
    // The gizmo keys above work without a selection; everything below needs one.
    if (selecteds.empty()) return;
    Vector3 step;
    // The arrows pressed in one frame are summed, so up and right make one diagonal step and up
    // and down cancel out.
    if (Input::getKeyDown(KeyCode::DownArrow)) step = step + Vector3(0, 0, -1);
    if (Input::getKeyDown(KeyCode::UpArrow)) step = step + Vector3(0, 0, 1);
    if (Input::getKeyDown(KeyCode::RightArrow)) step = step + Vector3(1, 0, 0);
    if (Input::getKeyDown(KeyCode::LeftArrow)) step = step + Vector3(-1, 0, 0);
    if (step.sqrMagnitude() > 0) nudge(step);
    if (Input::getKeyDown(KeyCode::Delete)) {
        deleteSelected();
        return;
    }
    const bool ctrl = Input::getKey(KeyCode::LeftControl) || Input::getKey(KeyCode::RightControl);
    if (ctrl && Input::getKeyDown(KeyCode::D)) duplicateSelected();
}

namespace {

// Climbs through the parents, so a collider on a child of a handle counts as the handle.
bool isHandle(engine::Transform* t) {
    for (; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (dynamic_cast<EditorHandleMarker*>(c.get())) return true;
    return false;
}

}  // namespace

bool EditorSelection::isEditorHandle(engine::Transform* t) { return isHandle(t); }

namespace {

// The nearest owner wins: the search starts at the object itself and goes up to the root.
template <class T>
T* ownerOf(engine::Transform* t) {
    for (; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (auto* x = dynamic_cast<T*>(c.get())) return x;
    return nullptr;
}

}  // namespace

engine::RaycastHit EditorSelection::groundRaycast(const engine::Ray& ray, float maxDistance) {
    engine::RaycastHit best;
    // Infinity lets the first accepted hit win. With no physics world or no ground the result
    // keeps a null collider unless its default says otherwise, so callers should test the hit
    // before using its point.
    best.distance = engine::Mathf::Infinity;
    engine::PhysicsWorld* world = engine::PhysicsWorld::find();
    if (!world) return best;
    for (const engine::RaycastHit& hit : world->raycastAll(ray.origin, ray.direction, maxDistance)) {
        if (!hit.collider || hit.distance >= best.distance) continue;
        bool counts = dynamic_cast<engine::HeightfieldCollider*>(hit.collider) != nullptr;
        // Terrain counts at once; anything else must not be a handle and must have an owner that
        // accepts ground rays. With a handle at 30, an owner that refuses at 45 and terrain at 60,
        // the terrain hit is returned.
        if (!counts && !isHandle(hit.collider->transform())) {
            GroundRayTarget* target = ownerOf<GroundRayTarget>(hit.collider->transform());
            counts = target && target->acceptsGroundRay();
        }
        if (counts) best = hit;
    }
    return best;
}

engine::Component* EditorSelection::elementUnder(const engine::Ray& ray, float maxDistance) {
    engine::PhysicsWorld* world = engine::PhysicsWorld::find();
    if (!world) return nullptr;
    engine::Component* best = nullptr;
    float bestDistance = engine::Mathf::Infinity;
    // The nearest, whatever order the physics query answers in.
    for (const engine::RaycastHit& hit : world->raycastAll(ray.origin, ray.direction, maxDistance)) {
        // Colliders without an element above them are passed over and do not hide an element
        // behind them.
        if (!hit.collider || hit.distance >= bestDistance || isHandle(hit.collider->transform())) continue;
        if (EditorElement* e = ownerOf<EditorElement>(hit.collider->transform())) {
            // EditorElement is not derived from Component, so this casts across to the component
            // that implements it, which is what the selection stores.
            best = dynamic_cast<engine::Component*>(e);
            bestDistance = hit.distance;
        }
    }
    return best;
}

// ---- viewport input ----

void EditorViewportInput::clickAt(engine::Vector2 screen) {
    EditorSelection* s = EditorSelection::instance;
    engine::Camera* cam = engine::Camera::main();
    if (!s || !cam) return;
    // A click that finds no element leaves mode 1, and setEditMode(0) clears the selection. In the
    // other modes such a click changes nothing.
    if (engine::Component* element = EditorSelection::elementUnder(cam->screenPointToRay({screen.x, screen.y, 0})))
        s->selectElement(element);
    else if (s->getEditMode() == 1)
        s->setEditMode(0);
}

namespace {

// Whether a press at the point belongs to something else: a control, or a world object that handles
// drags of its own (handles, palette entries).
bool takenElsewhere(engine::Vector2 p) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return false;
    engine::RaycastResult hit = es->raycast(p);
    if (!hit.isValid()) return false;
    if (hit.isUI()) return true;
    return engine::EventSystem::getEventHandler<engine::BeginDragHandler>(hit.gameObject.get()) != nullptr;
}

}  // namespace

void EditorViewportInput::update() {
    EditorCamera* cam = EditorCamera::instance;
    // One event object serves a press from down to up, so the camera sees the same data
    // throughout; the next press resets it.
    if (!event_) event_ = std::make_shared<engine::PointerEventData>();
    engine::PointerEventData& e = *event_;

    if (Input::touchCount() == 2) {
        // Two fingers: the camera's pinch and turn, whatever the fingers are over.
        twoFingers_ = true;
        if (cam) cam->twoFingerStep(Input::getTouch(0).position, Input::getTouch(1).position);
        return;
    }
    // The gesture is closed for the camera, and a press that was under way when the second finger
    // came down is forgotten, so lifting the fingers does not count as a click.
    if (twoFingers_) {
        twoFingers_ = false;
        button_ = -1;
        dragging_ = false;
        if (cam) cam->onEndDrag(e);
    }

    const engine::Vector2 mouse = Input::mousePosition();
    if (button_ < 0) {
        // One button is followed at a time. If several go down in the same frame the lowest number
        // wins, and others are ignored until it is released.
        for (int b = 0; b < 3; ++b)
            if (Input::getMouseButtonDown(b) && !takenElsewhere(mouse)) {
                button_ = b;
                dragging_ = false;
                press_ = last_ = mouse;
                e = engine::PointerEventData();
                e.button = static_cast<engine::PointerEventData::InputButton>(b);
                e.position = e.pressPosition = mouse;
                if (cam) cam->onPointerDown(e);
                break;
            }
    } else {
        e.position = mouse;
        e.delta = mouse - last_;
        last_ = mouse;
        // Measured from the press rather than from the last frame, so a slow movement also adds up
        // to a drag. Once begun, the drag goes on even if the pointer returns to where it started.
        if (!dragging_ && (mouse - press_).magnitude() >= dragThreshold) {
            dragging_ = true;
            e.dragging = true;
            if (cam) cam->onBeginDrag(e);
        }
        if (dragging_ && e.delta.sqrMagnitude() > 0 && cam) cam->onDrag(e);
        // Checked after the movement above, so the last stretch still reaches the camera. The drag
        // end or the click comes before the pointer-up.
        if (!Input::getMouseButton(button_)) {
            if (dragging_) {
                if (cam) cam->onEndDrag(e);
            } else if (button_ == 0) {
                clickAt(mouse);
            }
            if (cam) cam->onPointerUp(e);
            button_ = -1;
            dragging_ = false;
        }
    }
    const engine::Vector2 scroll = Input::mouseScrollDelta();
    if (scroll.sqrMagnitude() > 0 && !takenElsewhere(mouse) && cam) {
        // A separate event, so scrolling during a drag does not disturb the data of the press.
        engine::PointerEventData s;
        s.scrollDelta = scroll;
        s.position = mouse;
        cam->onScroll(s);
    }
}
