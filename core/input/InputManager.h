#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/input/InputGroup.h"
#include "core/input/InputMap.h"
#include "core/input/KeyCapture.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector3.h"

// Answers every input question of the game by name: driving ("Steer", "Thrust", "Brake"), walking
// ("Horizontal", "Vertical"), the cameras ("CameraHorizontal", "CameraVertical", "CameraZoom") and
// buttons ("Horn", "Light", "GearUp", ...). Bindings are read from the settings store (GameSettings)
// the first time a name is used:
//   "InputAxis_" + axis + "_Positive_Primary_Key" (also _Negative_, _Secondary_)   text of a source
//   "InputButton_" + button + "_Primary_Key" (also _Secondary_)                     text of a source
// and written back by saveAxisBinding / saveButtonBinding (the store writes the file later).
// On-screen controls feed the same names through setAxisValue. Frame thread only.
class InputManager : public engine::Cloneable<InputManager>, public engine::SingleInstance<InputManager> {
public:
    // Configuration (scene data; InputManager::configureStandard fills the game's own).
    std::vector<InputGroup> inputGroups;
    // Bindable inputs that belong to no group (the controls menu lists them after the groups).
    std::vector<Input> inputs;
    // While set, the driving, walking and button queries answer 0 or false.
    bool lockControls = false;
    // While set, getCameraInput answers (0, 0, 0).
    bool lockCamera = false;

    InputManager() = default;
    // Copies the configuration; the copy reads its bindings afresh.
    InputManager(const InputManager& other);
    const char* typeName() const override { return "InputManager"; }

    // The game's groups ("Steering", "Pedals", "Camera") with their device types, and the loose inputs.
    static void configureStandard(InputManager& manager);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // --- queries -----------------------------------------------------------------------------------
    float getAxis(std::string_view name);
    float getSmoothedAxis(std::string_view name);
    // clamp(smoothed "Steer" x setting "SteerSensibility", -1, 1).
    float getSteer();
    // clamp(smoothed "Thrust", 0, 1).
    float getThrust();
    // clamp("Brake", 0, 1).
    float getBrake();
    float getHorizontal();
    float getVertical();
    // ("CameraHorizontal", "CameraVertical", "CameraZoom") x 10; not silenced by lockControls.
    engine::Vector3 getCameraInput(int ignored = 0);
    // In the frame one of the button's sources goes down, and in every frame its virtual value is
    // above 0.
    bool getButton(std::string_view name);
    // In the frame one of the button's sources goes up, or (one frame) after its virtual value fell
    // to 0: only in the frame of the release.
    bool getButtonReleased(std::string_view name);
    // While one of the button's sources is held or its virtual value is above 0 (horn, hold-to-act).
    bool getButtonHeld(std::string_view name);

    // --- bindings ----------------------------------------------------------------------------------
    // The virtual value of a button name or an axis half (axis + "+" or "-"); empty names are ignored.
    void setAxisValue(std::string_view name, float value);
    // Read from the settings on first use; never fails (an unbound name gets "None" sources).
    AxisBinding& findAxisBinding(std::string_view name);
    KeyBinding& findButtonBinding(std::string_view name);
    void loadAxisBinding(std::string_view name);
    void loadButtonBinding(std::string_view name);
    void saveAxisBinding(std::string_view name);
    void saveButtonBinding(std::string_view name);
    // Null for an empty text or one that no form accepts.
    static SourcePtr parseKey(std::string_view text);
    // Null for a name that no configured group has.
    InputGroup* findInputGroup(std::string_view name);

    // --- rebinding ---------------------------------------------------------------------------------
    // The key binding an input entry edits: the axis half by isPositive, or the button.
    KeyBinding& bindingOf(const Input& input);
    // Puts `source` (null: the key "None") into the primary or secondary slot, keeps the other, empties
    // the third, and writes the setting keys of the axis or button.
    void captureKey(const Input& input, bool secondary, SourcePtr source);
    // The capture the key-binding rows drive; polled in update.
    KeyCapture& keyCapture() { return capture_; }
    bool isAssigningKey() const { return capture_.isAssigning(); }

    // The key-mapping layer.
    InputMap& keyMap() { return map_; }

    static std::string axisKey(std::string_view axis, bool positive, bool secondary);
    static std::string buttonKey(std::string_view button, bool secondary);

private:
    SourcePtr readSource(const std::string& key);

    std::map<std::string, AxisBinding*, std::less<>> axes_;
    std::map<std::string, KeyBinding*, std::less<>> buttons_;
    std::map<std::string, size_t, std::less<>> groupsByName_;
    bool groupsBuilt_ = false;
    size_t groupsBuiltFor_ = 0;
    InputMap map_;
    KeyCapture capture_;
};
