// The game's own input configuration: what the controls menu offers and which axes each group tunes.
// The default bindings themselves are in the default settings text.
#include "core/input/InputManager.h"

namespace {

Input axisHalf(const char* showName, const char* axis, bool positive) { return {showName, axis, true, positive}; }
Input button(const char* showName, const char* name) { return {showName, name, false, true}; }

InputType type(const char* showName, bool keys, bool sensitivity, bool speed, bool deadzone) {
    return {showName, keys, sensitivity, speed, deadzone};
}

}  // namespace

void InputManager::configureStandard(InputManager& m) {
    m.inputGroups.clear();
    m.inputs.clear();

    InputGroup steering;
    steering.name = "Steering";
    steering.showName = "input_group_steering";
    steering.types = {
        type("input_type_buttons", true, true, true, true),  // keys, gamepad stick or on-screen arrows
        type("input_type_tilt", false, true, true, true),
        type("input_type_wheel", false, true, false, false),  // on-screen steering wheel
    };
    // A positive steering input turns a vehicle to the left (its wheels take the angle negated).
    steering.inputs = {axisHalf("input_steer_left", "Steer", true), axisHalf("input_steer_right", "Steer", false)};
    m.inputGroups.push_back(steering);

    InputGroup pedals;
    pedals.name = "Pedals";
    pedals.showName = "input_group_pedals";
    pedals.types = {
        type("input_type_buttons", true, true, true, true),   // keys, gamepad triggers or on-screen pedals
        type("input_type_slider", false, true, false, true),  // on-screen throttle lever
    };
    pedals.inputs = {axisHalf("input_accelerate", "Thrust", true), axisHalf("input_brake", "Brake", true)};
    m.inputGroups.push_back(pedals);

    InputGroup camera;
    camera.name = "Camera";
    camera.showName = "input_group_camera";
    camera.types = {
        type("input_type_mouse", true, true, false, true),  // mouse, keys or the gamepad's right stick
        type("input_type_touch", false, true, false, false),
    };
    camera.inputs = {
        axisHalf("input_camera_left", "CameraHorizontal", false), axisHalf("input_camera_right", "CameraHorizontal", true),
        axisHalf("input_camera_up", "CameraVertical", true),      axisHalf("input_camera_down", "CameraVertical", false),
        axisHalf("input_zoom_in", "CameraZoom", true),            axisHalf("input_zoom_out", "CameraZoom", false),
    };
    m.inputGroups.push_back(camera);

    m.inputs = {
        axisHalf("input_walk_forward", "Vertical", true),
        axisHalf("input_walk_back", "Vertical", false),
        axisHalf("input_walk_left", "Horizontal", false),
        axisHalf("input_walk_right", "Horizontal", true),
        button("input_start_engine", "StartEngine"),
        button("input_gear_up", "GearUp"),
        button("input_gear_down", "GearDown"),
        button("input_gear_reverse", "GearReverse"),
        button("input_gear_type", "GearType"),
        button("input_hand_brake", "HandBrake"),
        button("input_cruise_control", "CruiseControl"),
        button("input_horn", "Horn"),
        button("input_light", "Light"),
        button("input_left_indicator", "LeftArrowLight"),
        button("input_right_indicator", "RightArrowLight"),
        button("input_emergency", "Emergency"),
        button("input_windshield", "Windshield"),
        button("input_door", "Door"),
        button("input_detach", "Detach"),
        button("input_suspend_axis", "SuspendAxis"),
        button("input_camera", "Camera"),
        button("input_submit", "Submit"),
        button("input_click", "Click"),
    };
}
