/*
 * Moves the editor's camera rig by pointer, touch and keys, and stores and restores its pose.
 * Pointer events either go to the host as brush strokes or pan, turn and push the rig, depending
 * on the button and on whether a brush is selected. Every update then applies the keys and finally
 * sets the rig on the ground below it, so height gained in between lasts only where no ground is
 * found. Stored poses are in world coordinates, while the transform works relative to the map
 * origin, so saving and loading convert between the two.
 */
#include "editor/EditorCamera.h"

#include <cmath>

#include "core/runtime/HostRegistry.h"
#include "core/runtime/MapOrigin.h"
#include "editor/EditorHost.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/ui/PointerEventData.h"

using engine::Input;
using engine::KeyCode;
using engine::PointerEventData;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

bool isLeft(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Left; }
bool isRight(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Right; }
bool isMiddle(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Middle; }

// Reads position x, y, z and then rotation x, y, z, w, the order in which save writes them. Throws
// on values that cannot form a pose; the two callers turn that into an empty result or a log
// entry.
EditorCamera::Pose readPose(engine::BinaryReader& r) {
    float v[7];
    // All seven are read before any is checked, so a pose rejected for its values still leaves the
    // reader just behind it.
    for (float& f : v) f = r.readFloat();
    for (float f : v)
        if (!std::isfinite(f)) throw std::runtime_error("The editor camera's pose holds a value that is not a number");
    EditorCamera::Pose p;
    p.position = {v[0], v[1], v[2]};
    p.rotation = Quaternion(v[3], v[4], v[5], v[6]);
    // A quaternion of length zero is no rotation; a stored one that is not quite unit is made so. The
    // length is taken in double: the squares of large floats overflow a float.
    double sum = 0.0;
    for (int i = 3; i < 7; ++i) sum += double(v[i]) * double(v[i]);
    const double len = std::sqrt(sum);
    if (len < 1e-6) throw std::runtime_error("The editor camera's rotation is empty");
    // A stored (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
    p.rotation = Quaternion(float(v[3] / len), float(v[4] / len), float(v[5] / len), float(v[6] / len));
    return p;
}

}  // namespace

// Needs no camera object. The position comes back in world coordinates, as stored, without the
// conversion that loadPose makes.
std::optional<EditorCamera::Pose> EditorCamera::poseFromBytes(std::span<const std::uint8_t> bytes) {
    try {
        engine::MemoryStream s = engine::MemoryStream::readOnly(bytes);
        engine::BinaryReader r(s);
        return readPose(r);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void EditorCamera::save(engine::BinaryWriter& w, std::int32_t /*version*/) const {
    engine::Vector3D p = MapOrigin::localToWorld(transform()->position());
    engine::Quaternion q = transform()->rotation();
    w.writeFloat(static_cast<float>(p.x));
    w.writeFloat(static_cast<float>(p.y));
    w.writeFloat(static_cast<float>(p.z));
    w.writeFloat(q.x);
    w.writeFloat(q.y);
    w.writeFloat(q.z);
    w.writeFloat(q.w);
}

void EditorCamera::loadPose(engine::BinaryReader& r, std::int32_t /*version*/) {
    try {
        // The transform is touched only after the whole pose has been accepted, so a bad one
        // cannot leave the rig half moved.
        Pose p = readPose(r);
        transform()->setPosition(MapOrigin::worldToLocal(p.position));
        transform()->setRotation(p.rotation);
    } catch (const std::runtime_error& e) {
        engine::Log::error(e.what(), "; the editor camera stays where it is");
    }
}

bool EditorCamera::brushSelected() { return host<EditorHost>().brushMode() != 0; }

void EditorCamera::pan(Vector2 delta) {
    engine::Transform* t = transform();
    // Moves against the drag, so the view seems to be pulled along with the pointer.
    t->setPosition(t->position() - t->right() * (delta.x * mouseRotateFactor) - t->up() * (delta.y * mouseRotateFactor));
}

void EditorCamera::turn(Vector2 delta) {
    engine::Transform* t = transform();
    const Quaternion yaw = Quaternion::angleAxis(delta.x * mouseRotateFactor, Vector3::up());
    const Quaternion pitch = Quaternion::angleAxis(-delta.y * mouseRotateFactor, t->right());
    // Pitch about the rig's own right axis is applied first, then yaw about the world's up axis.
    // Turning this way adds no roll, however often it is repeated.
    t->setRotation(yaw * pitch * t->rotation());
}

void EditorCamera::onPointerDown(PointerEventData& e) {
    // With two fingers down the gesture belongs to twoFingerStep, so it must not start a stroke as
    // well.
    if (Input::touchCount() != 2 && brushSelected() && isLeft(e)) host<EditorHost>().beginStroke(e.position);
}

void EditorCamera::onPointerUp(PointerEventData& e) {
    if (Input::touchCount() != 2 && brushSelected() && isLeft(e)) host<EditorHost>().endStroke();
}

// Nothing to prepare: strokes begin at pointer down, and onDrag works from the movement since the
// last event.
void EditorCamera::onBeginDrag(PointerEventData&) {}

void EditorCamera::twoFingerStep(Vector2 a, Vector2 b) {
    const float distance = (a - b).magnitude();
    const Vector2 centre = (a + b) * 0.5f;
    // The first call of a pinch only records where the fingers are; with no earlier values to
    // compare, any movement would be a jump.
    if (!pinching_) {
        pinching_ = true;
        pinchStartDistance_ = pinchLastDistance_ = distance;
        pinchStartCentre_ = pinchLastCentre_ = centre;
        return;
    }
    const Vector2 m = centre - pinchLastCentre_;
    pinchLastCentre_ = centre;
    turn(m);
    engine::Transform* t = transform();
    // Spreading the fingers moves forward: from 200 to 260 apart gives 60 * 0.1 = 6 times
    // mouseScrollFactor. Since the change is measured from the last call, a repeat with the same
    // positions moves nothing.
    t->setPosition(t->position() + t->forward() * ((distance - pinchLastDistance_) * mouseScrollFactor * 0.1f));
    pinchLastDistance_ = distance;
}

void EditorCamera::onDrag(PointerEventData& e) {
    if (Input::touchCount() == 2) {
        twoFingerStep(Input::getTouch(0).position, Input::getTouch(1).position);
        return;
    }
    // Ends the pinch as soon as the finger count changes, so the next one records fresh starting
    // values.
    pinching_ = false;
    const bool brush = brushSelected();
    if (brush && isLeft(e)) host<EditorHost>().moveStroke(e.position);
    // With a brush selected the left button paints and the right one pans; without a brush both
    // pan. The middle button turns in either case.
    if ((!brush || isRight(e)) && !isMiddle(e)) pan(e.delta);
    if (isMiddle(e)) turn(e.delta);
}

void EditorCamera::onEndDrag(PointerEventData& e) {
    pinching_ = false;
    // Closes the stroke at the end of a drag as well; onPointerUp makes the same call under its
    // own conditions.
    if (brushSelected() && isLeft(e)) host<EditorHost>().endStroke();
}

void EditorCamera::onScroll(PointerEventData& e) {
    engine::Transform* t = transform();
    t->setPosition(t->position() + t->forward() * (e.scrollDelta.y * mouseScrollFactor));
}

bool EditorCamera::followGround() {
    // From 100 m above down to far below: a rig flown off a cliff edge drops onto the lower ground
    // (a ray ending a metre under the rig would keep it hanging in the air).
    const Vector3 from = transform()->position() + Vector3(0, 100, 0);
    // The ray starts 100 above the rig, so the added 100 makes it end groundReach below the rig.
    engine::RaycastHit hit = EditorSelection::groundRaycast(engine::Ray(from, Vector3::down()), 100.0f + groundReach);
    // Nothing below: the rig is under the ground (a map opened without a stored pose puts it at the
    // origin, and the built-in map's ground stands 80 m and more above that); it comes up onto it.
    if (!hit.collider) {
        // This second ray starts groundReach above the rig and ends at its height, covering the
        // ground overhead that the first one started too low to meet.
        const Vector3 high = transform()->position() + Vector3(0, groundReach, 0);
        hit = EditorSelection::groundRaycast(engine::Ray(high, Vector3::down()), groundReach);
    }
    if (!hit.collider) return false;
    // Keeps the rig one unit above the ground it found; with no ground at all it stays where it
    // is.
    transform()->setPosition(hit.point + Vector3(0, 1, 0));
    return true;
}

void EditorCamera::update() {
    // Keys fly the rig unless a text field is being typed into.
    const bool ctrl = Input::getKey(KeyCode::LeftControl) || Input::getKey(KeyCode::RightControl);
    // Holding Ctrl turns flying off, so that a combination such as Ctrl+S does not also move the
    // rig backwards.
    if (!EditorSelection::textFieldFocused() && !ctrl) {
        engine::Transform* t = transform();
        Vector3 fwd = t->forward();
        fwd.y = 0;
        // Looking straight up or down leaves almost nothing once the height is removed, and
        // normalising that would give no usable direction, so the world's forward axis is used.
        fwd = fwd.sqrMagnitude() > 1e-6f ? fwd.normalized() : Vector3::forward();
        const Vector3 right = Vector3::cross(Vector3::up(), fwd);
        Vector3 move;
        if (Input::getKey(KeyCode::W)) move = move + fwd;
        if (Input::getKey(KeyCode::S)) move = move - fwd;
        if (Input::getKey(KeyCode::D)) move = move + right;
        if (Input::getKey(KeyCode::A)) move = move - right;
        const float dt = engine::Time::unscaledDeltaTime();
        // Normalised, so W and D together are no faster than W alone. W and S cancel to zero,
        // which the test keeps from being normalised.
        if (move.sqrMagnitude() > 0) t->setPosition(t->position() + move.normalized() * (flySpeed * dt));
        float yaw = 0;
        if (Input::getKey(KeyCode::E)) yaw += turnSpeed * dt;
        if (Input::getKey(KeyCode::Q)) yaw -= turnSpeed * dt;
        if (yaw != 0) t->setRotation(Quaternion::angleAxis(yaw, Vector3::up()) * t->rotation());
        if (engine::GameObject* v = view.get()) {
            float lift = 0;
            if (Input::getKey(KeyCode::R)) lift += dt;
            if (Input::getKey(KeyCode::F)) lift -= dt;
            if (lift != 0) {
                engine::Transform* vt = v->transform();
                // Scales the view's distance from the rig instead of adding to it, so the change
                // grows with the distance: at length 50 and a frame of 0.02 s, R gives 51.
                const Vector3 offset = vt->localPosition() * (1.0f + lift);
                // A step that would leave the range between 2 and 2000 is dropped whole. The lower
                // bound also keeps the offset from shrinking to zero, from which scaling could not
                // bring it back.
                if (offset.magnitude() > 2.0f && offset.magnitude() < 2000.0f) vt->setLocalPosition(offset);
            }
        }
    }
    // Runs even while a text field has the focus, since dragging and scrolling move the rig as
    // well.
    followGround();
}

