#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3D.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class PointerEventData;
}  // namespace engine

// The world editor's camera rig. Mouse drags pan (left or right button) and turn (middle), the
// wheel and a two-finger pinch move it along its view, two fingers also turn it; W/A/S/D fly it over
// the ground, Q/E turn it, R/F raise and lower the view. Each frame it settles one metre above the
// ground below it (handles and elements that take no ground ray do not count). While a terrain brush
// is selected a left press or drag paints instead. The map file keeps its pose (camera section: seven
// float32, map position x, y, z, rotation x, y, z, w).
class EditorCamera : public engine::Cloneable<EditorCamera>, public engine::SingleInstance<EditorCamera> {
public:
    const char* typeName() const override { return "EditorCamera"; }

    // Degrees per pixel of turning, metres per pixel of panning.
    float mouseRotateFactor = 0.2f;
    // Metres per scroll unit; a tenth of it per pixel of pinch.
    float mouseScrollFactor = 2.0f;
    // Keyboard flight, metres per second, and turning, degrees per second.
    float flySpeed = 40.0f;
    float turnSpeed = 90.0f;
    // How far below the rig the ground follow looks, metres.
    float groundReach = 2000.0f;
    // The view camera's object (a child of the rig); R/F move it along its local offset.
    engine::Ref<engine::GameObject> view;

    struct Pose {
        engine::Vector3D position;
        engine::Quaternion rotation;
    };
    // The camera section as plain data; nothing when it is cut short or holds a value that is not a
    // finite number (a fuzz target calls it).
    static std::optional<Pose> poseFromBytes(std::span<const std::uint8_t> bytes);

    // The version does not change the layout.
    void save(engine::BinaryWriter& writer, std::int32_t version) const;
    // A pose with a value that is not finite is logged and the rig stays where it is.
    void loadPose(engine::BinaryReader& reader, std::int32_t version);

    // Pointer events from the editor's input area, its handles and road handles.
    void onPointerDown(engine::PointerEventData& e);
    void onPointerUp(engine::PointerEventData& e);
    void onBeginDrag(engine::PointerEventData& e);
    void onDrag(engine::PointerEventData& e);
    void onEndDrag(engine::PointerEventData& e);
    void onScroll(engine::PointerEventData& e);

    // One drag step with two fingers at these positions (the pinch and turn gesture).
    void twoFingerStep(engine::Vector2 a, engine::Vector2 b);
    // Puts the rig one metre above the ground under it; false when the ray found no ground.
    bool followGround();

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
    void update() override;

private:
    void pan(engine::Vector2 delta);
    void turn(engine::Vector2 delta);
    static bool brushSelected();
    bool pinching_ = false;
    float pinchStartDistance_ = 0.0f, pinchLastDistance_ = 0.0f;
    engine::Vector2 pinchStartCentre_, pinchLastCentre_;
};

// A plain keyboard-and-look camera: W/A/S/D fly along the view, the input manager's camera axes turn
// it (yaw about the world up, pitch about its own right, held within ±90°); `camera` takes the pose.
class FreeFlyCamera : public engine::Cloneable<FreeFlyCamera> {
public:
    const char* typeName() const override { return "FreeFlyCamera"; }
    engine::Ref<engine::GameObject> camera;
    float flySpeed = 1.0f;  // metres per second
    float mouseSensitivity = 1.0f;
    float yaw = 0.0f, pitch = 0.0f;  // degrees

    // One frame: keys held move by the frame time, `look` (the camera axes) turns.
    void step(float deltaTime, engine::Vector3 look);
    void update() override;
};
